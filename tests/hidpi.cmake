# The main window on scaled screens: twice, three times, and a 150 % desktop that the program
# rounds to twice. One test program, run once for each screen.
add_executable(test_hidpi test_hidpi.cpp)
target_link_libraries(test_hidpi PRIVATE zintok_test_harness zintok_resources GTest::gtest)
zintok_in_session(test_hidpi)
# The screen comes as arguments: a list in a test property does not survive discovery.
gtest_discover_tests(test_hidpi TEST_SUFFIX .x2 DISCOVERY_TIMEOUT 60
    EXTRA_ARGS --set=QT_SCALE_FACTOR=2 --expect-scale=2 PROPERTIES ENVIRONMENT "${ZINTOK_TEST_ENV}")
gtest_discover_tests(test_hidpi TEST_SUFFIX .x3 DISCOVERY_TIMEOUT 60
    EXTRA_ARGS --set=QT_SCALE_FACTOR=3 --expect-scale=3 PROPERTIES ENVIRONMENT "${ZINTOK_TEST_ENV}")
gtest_discover_tests(test_hidpi TEST_SUFFIX .dpi144 DISCOVERY_TIMEOUT 60
    EXTRA_ARGS --set=QT_FONT_DPI=144 --expect-scale=2 PROPERTIES ENVIRONMENT "${ZINTOK_TEST_ENV}")
# Fractions set in the environment, per screen as some desktops do or for the whole program, are
# rounded the same way: 150 % gets twice.
gtest_discover_tests(test_hidpi TEST_SUFFIX .screen150 DISCOVERY_TIMEOUT 60
    EXTRA_ARGS --set=QT_SCREEN_SCALE_FACTORS=1.5 --expect-scale=2 PROPERTIES ENVIRONMENT "${ZINTOK_TEST_ENV}")
gtest_discover_tests(test_hidpi TEST_SUFFIX .factor150 DISCOVERY_TIMEOUT 60
    EXTRA_ARGS --set=QT_SCALE_FACTOR=1.5 --expect-scale=2 PROPERTIES ENVIRONMENT "${ZINTOK_TEST_ENV}")
