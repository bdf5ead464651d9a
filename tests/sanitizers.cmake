# The sanitizer build's leak check itself: a leak in a window handler under the modal loop must be
# reported with the handler's name, whatever the suppressions hold for the libraries.
if(ZINTOK_SANITIZE)
    add_executable(leak_probe harness/leak_probe.cpp)
    target_link_libraries(leak_probe PRIVATE zintok_test_harness)
    zintok_in_session(leak_probe)
    add_test(NAME sanitizers.leak_in_handler_is_reported COMMAND leak_probe)
    set_tests_properties(sanitizers.leak_in_handler_is_reported PROPERTIES
        ENVIRONMENT "${ZINTOK_TEST_ENV}"
        PASS_REGULAR_EXPRESSION "Direct leak of 4242 byte\\(s\\)[^\n]*\n[^\n]*operator new\\[\\][^\n]*\n[^\n]* in [^\n]*OnTimer[^\n]*leak_probe.cpp")
endif()
