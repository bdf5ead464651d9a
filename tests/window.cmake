# The main window driven in its real modal run: the game, the scoreboard and clock, closing and About.
zintok_test(test_window
    SOURCES window_fixture.cpp test_window_game.cpp test_window_clock.cpp test_window_closing.cpp
            test_window_session.cpp test_window_session_waits.cpp
    LIBS zintok_test_harness zintok_app zintok_resources zintok_faces)
# Another copy of the save, stopped in the middle of it by the misbehaving disk; a slow help viewer.
target_compile_definitions(test_window PRIVATE
    ZINTOK_DICTFILE_SAVER="$<TARGET_FILE:zintok_dictfile_saver>"
    ZINTOK_FS_FAULTS="$<TARGET_FILE:zintok_fs_faults>"
    ZINTOK_SYSTEM_PYTHON="${ZINTOK_SYSTEM_PYTHON}")
add_dependencies(test_window zintok_dictfile_saver zintok_fs_faults)

# Thousands of games in one process, watching the heap and the memory; run by hand, not by CTest.
add_executable(zintok_soak soak_window.cpp window_fixture.cpp)
target_link_libraries(zintok_soak PRIVATE zintok_test_harness zintok_app zintok_resources GTest::gtest)
set_target_properties(zintok_soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_compile_definitions(zintok_soak PRIVATE ZINTOK_SHIPPED_DICTIONARY="${CMAKE_SOURCE_DIR}/resources/qorvex.dat")
