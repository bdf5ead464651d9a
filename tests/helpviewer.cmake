# Help viewer tests: the viewer's window and file checks in process, and the real zintok-help
# program driven through the help client and through raw requests.
add_executable(help_probe help_probe.cpp)
target_link_libraries(help_probe PRIVATE zintok_platform Qt6::Core)
set_target_properties(help_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

zintok_test(test_help_viewer SOURCES test_help_viewer.cpp help_test_support.cpp
    LIBS zintok_help_viewer Qt6::Test)
target_compile_definitions(test_help_viewer PRIVATE
    ZINTOK_MANUAL="${CMAKE_SOURCE_DIR}/resources/zintok.hlp"
    ZINTOK_BIN_DIR="${ZINTOK_OUTPUT_DIR}")

zintok_test(test_help_client SOURCES test_help_client.cpp help_test_support.cpp
    LIBS zintok_platform Qt6::Network)
add_dependencies(test_help_client zintok-help help_probe)
target_compile_definitions(test_help_client PRIVATE
    ZINTOK_HELP_VIEWER="$<TARGET_FILE:zintok-help>"
    HELP_PROBE="$<TARGET_FILE:help_probe>")

# The help connection's requests, as the game builds them and the viewer reads them.
zintok_test(test_help_request SOURCES test_help_request.cpp LIBS zintok_help_channel GTest::gtest_main)
