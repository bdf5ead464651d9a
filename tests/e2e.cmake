# End to end: the built game in a folder of its own, under a virtual X server, driven by xdotool.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(XCB QUIET IMPORTED_TARGET xcb)
endif()
set(zintok_send_close none)
if(XCB_FOUND)
    add_executable(zintok_send_close e2e/send_close.cpp)
    target_link_libraries(zintok_send_close PRIVATE PkgConfig::XCB)
    set_target_properties(zintok_send_close PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(zintok_send_close $<TARGET_FILE:zintok_send_close>)
endif()

# The game needs a real display here, not the offscreen platform of the other tests.
set(zintok_e2e_env ${ZINTOK_TEST_ENV})
list(FILTER zintok_e2e_env EXCLUDE REGEX "^QT_QPA_PLATFORM=")
foreach(scenario IN ITEMS win new-word arguments-close sigterm save-fails linked fifo)
    add_test(NAME e2e.${scenario}
             COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/play.sh ${scenario} $<TARGET_FILE:zintok> ${zintok_send_close})
    set_tests_properties(e2e.${scenario} PROPERTIES
        SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK x_display ENVIRONMENT "${zintok_e2e_env}")
endforeach()
