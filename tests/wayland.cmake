# Today's desktops: how the programs start the toolkit, and the real game and viewer under real
# Wayland compositors (weston headless with and without XWayland, and sway, which offers
# xdg-foreign), driven through AT-SPI.
zintok_test(test_toolkit_start SOURCES test_toolkit_start.cpp LIBS zintok_desktop GTest::gtest_main)

add_test(NAME wayland.desktops
    COMMAND ${ZINTOK_SESSION} ${ZINTOK_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/wayland/desktops.py
            check $<TARGET_FILE:zintok>)
set_tests_properties(wayland.desktops PROPERTIES TIMEOUT 300)
