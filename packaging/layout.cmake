# Where an installation puts Zintok's files, relative to the prefix; shared by the install rules
# and the uninstall script, so both always agree.
set(ZINTOK_APP_ID org.zintok.Zintok)
# The game, its help viewer, dictionary and manual stay together in one private folder: the game
# finds its dictionary and manual next to its real executable, and the folder holds programs, so
# it belongs under lib/ (as /usr/lib/<program>/ does for other programs of several files).
# A distribution's package may set these three on the command line to follow its own policy
# (debian/rules does): the shipped data may then lie in a folder of its own, and the program
# folder holds links to it, so the game still finds every file beside its executable.
if(NOT DEFINED ZINTOK_INSTALL_APPDIR)
    set(ZINTOK_INSTALL_APPDIR lib/zintok)
endif()
if(NOT DEFINED ZINTOK_INSTALL_BINDIR)
    set(ZINTOK_INSTALL_BINDIR bin)
endif()
if(NOT DEFINED ZINTOK_INSTALL_DATADIR OR ZINTOK_INSTALL_DATADIR STREQUAL "")
    set(ZINTOK_INSTALL_DATADIR ${ZINTOK_INSTALL_APPDIR})
endif()
set(ZINTOK_INSTALL_PROGRAMS zintok zintok-help)
set(ZINTOK_INSTALL_DATA qorvex.dat.LICENSE zintok.hlp)
# What the game opens beside its executable: linked there when the data lies elsewhere.
set(ZINTOK_LINKED_DATA qorvex.dat zintok.hlp)
set(ZINTOK_DICTIONARY qorvex.dat)
set(ZINTOK_DICTIONARY_TEMP qorvex.tmp)
set(ZINTOK_INSTALL_DOCDIR share/doc/zintok)
set(ZINTOK_INSTALL_MANPAGE share/man/man6/zintok.6)
set(ZINTOK_ICON_SIZES 16 22 24 32 48 64 128 256)

# Every file an installation makes in the default layout, relative to the prefix (the dictionary
# apart); the uninstall script removes these.
set(ZINTOK_INSTALLED_FILES
    ${ZINTOK_INSTALL_BINDIR}/zintok
    ${ZINTOK_INSTALL_DOCDIR}/LICENSE
    ${ZINTOK_INSTALL_MANPAGE}
    share/applications/${ZINTOK_APP_ID}.desktop
    share/metainfo/${ZINTOK_APP_ID}.metainfo.xml)
foreach(f IN LISTS ZINTOK_INSTALL_PROGRAMS)
    list(APPEND ZINTOK_INSTALLED_FILES ${ZINTOK_INSTALL_APPDIR}/${f})
endforeach()
foreach(f IN LISTS ZINTOK_INSTALL_DATA)
    list(APPEND ZINTOK_INSTALLED_FILES ${ZINTOK_INSTALL_DATADIR}/${f})
endforeach()
foreach(size IN LISTS ZINTOK_ICON_SIZES)
    list(APPEND ZINTOK_INSTALLED_FILES share/icons/hicolor/${size}x${size}/apps/${ZINTOK_APP_ID}.png)
endforeach()
