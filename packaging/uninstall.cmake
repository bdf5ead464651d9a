# Removes an installation of Zintok:  cmake -DPREFIX=<prefix> -P packaging/uninstall.cmake
# A dictionary with the player's own words (one that differs from the shipped list) is kept, and
# so are new words left in qorvex.tmp by a save that could not finish, and the folder that holds them.
if(NOT DEFINED PREFIX OR PREFIX STREQUAL "")
    message(FATAL_ERROR "Give the installation's prefix: cmake -DPREFIX=<prefix> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/layout.cmake")
get_filename_component(prefix "${PREFIX}" ABSOLUTE)

set(app_dir "${prefix}/${ZINTOK_INSTALL_APPDIR}")
if(NOT EXISTS "${app_dir}/zintok" AND NOT IS_SYMLINK "${prefix}/bin/zintok")
    message(STATUS "No Zintok installation in ${prefix}")
    return()
endif()

foreach(f IN LISTS ZINTOK_INSTALLED_FILES)
    if(EXISTS "${prefix}/${f}" OR IS_SYMLINK "${prefix}/${f}")
        message(STATUS "Removing: ${prefix}/${f}")
        file(REMOVE "${prefix}/${f}")
    endif()
endforeach()
# A save removes a half-written temporary file itself; one still here is complete and holds new
# words whose rename was refused (the game said so), so it stays like the player's dictionary.
if(EXISTS "${app_dir}/${ZINTOK_DICTIONARY_TEMP}")
    message(STATUS "Keeping: ${app_dir}/${ZINTOK_DICTIONARY_TEMP} (new words a save could not put in place)")
endif()

set(dictionary "${app_dir}/${ZINTOK_DICTIONARY}")
if(EXISTS "${dictionary}")
    file(SHA256 "${dictionary}" have)
    file(SHA256 "${CMAKE_CURRENT_LIST_DIR}/../resources/${ZINTOK_DICTIONARY}" ship)
    if(have STREQUAL ship)
        message(STATUS "Removing: ${dictionary}")
        file(REMOVE "${dictionary}")
    else()
        message(STATUS "Keeping: ${dictionary} (it holds words you added; delete it yourself if you like)")
    endif()
endif()

# Our own folders go when empty; shared ones (bin, share/applications, icon theme) stay.
foreach(dir "${app_dir}" "${prefix}/${ZINTOK_INSTALL_DOCDIR}")
    if(IS_DIRECTORY "${dir}")
        file(GLOB left LIST_DIRECTORIES true "${dir}/*" "${dir}/.*")
        if(NOT left)
            file(REMOVE_RECURSE "${dir}")
        endif()
    endif()
endforeach()
