# The minimal Qt dialog that bench/startup.py measures the game against; never installed.
add_executable(zintok_minimal_dialog ${CMAKE_CURRENT_LIST_DIR}/minimal_dialog.cpp)
target_link_libraries(zintok_minimal_dialog PRIVATE Qt6::Widgets)
set_target_properties(zintok_minimal_dialog PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
