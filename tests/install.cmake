# Installs the build into a temporary prefix and checks it as a desktop and a player meet it:
# layout, desktop entry, AppStream data, icons, and the installed game finding its files.
add_test(NAME install.layout_and_run
    COMMAND ${ZINTOK_SESSION} ${ZINTOK_SYSTEM_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/install/check_install.py
            ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(install.layout_and_run PROPERTIES TIMEOUT 300)
