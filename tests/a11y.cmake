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
