# What screen readers learn of the real program, through AT-SPI on a private X server and bus.
add_test(NAME a11y.screen_reader
    COMMAND ${ZINTOK_SESSION} ${ZINTOK_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/a11y/check_accessibility.py
            $<TARGET_FILE:zintok>)
set_tests_properties(a11y.screen_reader PROPERTIES TIMEOUT 300)

# The same promises asked in process, where no accessibility bus is needed.
zintok_test(test_accessible SOURCES test_accessible.cpp LIBS zintok_test_harness zintok_resources)

# A whole game played by keyboard alone, each step read back as a screen reader reads it.
add_test(NAME a11y.keyboard_game
    COMMAND ${ZINTOK_SESSION} ${ZINTOK_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/a11y/play_by_keyboard.py
            $<TARGET_FILE:zintok>)
set_tests_properties(a11y.keyboard_game PROPERTIES TIMEOUT 300)

# Name changes of the keys as the toolkit hands them to the bus: in process, but on a screen with
# the accessibility bridge on, since the offscreen platform never passes such events on.
add_executable(test_accessible_events test_accessible_events.cpp)
target_link_libraries(test_accessible_events PRIVATE zintok_test_harness zintok_resources GTest::gtest)
set_target_properties(test_accessible_events PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME a11y.name_changes
    COMMAND ${ZINTOK_SESSION} ${ZINTOK_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/a11y/on_screen.py
            $<TARGET_FILE:test_accessible_events>)
set_tests_properties(a11y.name_changes PROPERTIES TIMEOUT 120)

# A whole game with the real screen reader: Orca on a private display and bus, its speech
# written down by speech-dispatcher and checked step by step (one to two minutes).
add_test(NAME a11y.orca_game
    COMMAND ${ZINTOK_SESSION} ${ZINTOK_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/a11y/orca_game.py
            $<TARGET_FILE:zintok>)
set_tests_properties(a11y.orca_game PROPERTIES TIMEOUT 300)
