# End to end: the built game in a folder of its own, under a virtual X server, driven by xdotool
# and watched through AT-SPI (the keys it presses need the dictionary loaded first).
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(zintok_send_close e2e/send_close.cpp)
target_link_libraries(zintok_send_close PRIVATE PkgConfig::XCB)
set_target_properties(zintok_send_close PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

foreach(scenario IN ITEMS win new-word arguments-close sigterm sigint unanswered-box
                         unanswered-question save-fails linked fifo)
    add_test(NAME e2e.${scenario}
             COMMAND ${ZINTOK_SESSION} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/play.sh ${scenario}
                     $<TARGET_FILE:zintok> $<TARGET_FILE:zintok_send_close> ${ZINTOK_SYSTEM_PYTHON})
    set_tests_properties(e2e.${scenario} PROPERTIES TIMEOUT 120)
endforeach()

# Copies of the real game side by side: first saves at once, with and without locks, on a slow
# disk; a copy stopped in the middle of its save. One round each here; tools/save-trials runs many.
foreach(scenario IN ITEMS first-saves-2-locks first-saves-3-locks first-saves-2-no-locks
                         first-saves-3-no-locks stopped-copy)
    add_test(NAME e2e.copies.${scenario}
             COMMAND ${ZINTOK_SESSION} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/copies.sh ${scenario}
                     $<TARGET_FILE:zintok> ${ZINTOK_SYSTEM_PYTHON} $<TARGET_FILE:zintok_fs_faults>)
    set_tests_properties(e2e.copies.${scenario} PROPERTIES TIMEOUT 180)
endforeach()

# The help viewer beside the real game, and where the player puts it.
add_test(NAME e2e.help-beside
         COMMAND ${ZINTOK_SESSION} ${ZINTOK_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/help_beside.py
                 $<TARGET_FILE:zintok>)
set_tests_properties(e2e.help-beside PROPERTIES TIMEOUT 120)
