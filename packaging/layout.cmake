# Where an installation puts Zintok's files, relative to the prefix; shared by the install rules
# and the uninstall script, so both always agree.
set(ZINTOK_APP_ID org.zintok.Zintok)
# The game, its help viewer, dictionary and manual stay together in one private folder: the game
# finds its dictionary and manual next to its real executable, and the folder holds programs, so
# it belongs under lib/ (as /usr/lib/<program>/ does for other programs of several files).
set(ZINTOK_INSTALL_APPDIR lib/zintok)
set(ZINTOK_INSTALL_PROGRAMS zintok zintok-help)
set(ZINTOK_INSTALL_DATA qorvex.dat.LICENSE zintok.hlp)
set(ZINTOK_DICTIONARY qorvex.dat)
set(ZINTOK_DICTIONARY_TEMP qorvex.tmp)
set(ZINTOK_INSTALL_DOCDIR share/doc/zintok)
set(ZINTOK_ICON_SIZES 16 22 24 32 48 64 128 256)

# Every file an installation makes, relative to the prefix (the dictionary apart).
set(ZINTOK_INSTALLED_FILES
    bin/zintok
    ${ZINTOK_INSTALL_DOCDIR}/LICENSE
    share/applications/${ZINTOK_APP_ID}.desktop
    share/metainfo/${ZINTOK_APP_ID}.metainfo.xml)
foreach(f IN LISTS ZINTOK_INSTALL_PROGRAMS ZINTOK_INSTALL_DATA)
    list(APPEND ZINTOK_INSTALLED_FILES ${ZINTOK_INSTALL_APPDIR}/${f})
endforeach()
foreach(size IN LISTS ZINTOK_ICON_SIZES)
    list(APPEND ZINTOK_INSTALLED_FILES share/icons/hicolor/${size}x${size}/apps/${ZINTOK_APP_ID}.png)
endforeach()
