# The platform: time formats, windows on a small test template, the start-up sequence, the layers.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_library(zintok_test_harness STATIC harness/qt_main.cpp harness/modal_script.cpp)
target_link_libraries(zintok_test_harness PUBLIC zintok_platform Qt6::Test GTest::gtest)

zintok_test(test_time SOURCES test_time.cpp LIBS zintok_platform GTest::gtest_main)
zintok_test(test_platform SOURCES test_platform.cpp LIBS zintok_test_harness zintok_faces)

# The game's start-up sequence run whole, more than once in one process; it makes its own toolkit.
zintok_test(test_startup SOURCES test_startup.cpp LIBS zintok_app zintok_resources Qt6::Test)

# The layers of the program's folders point one way: tools/check-layers lists them and fails on an
# include up a layer, a cycle between files or folders, or Qt outside its place.
add_test(NAME build.layers
         COMMAND ${ZINTOK_SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tools/check-layers ${CMAKE_SOURCE_DIR})
