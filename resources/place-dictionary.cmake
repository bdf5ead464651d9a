# Puts the shipped dictionary next to the game unless one is there already: a dictionary in the
# output folder may hold words the player saved, and a new configure must not overwrite them.
# Usage: include() with SOURCE and TARGET set, or cmake -DSOURCE=... -DTARGET=... -P this file.
if(NOT EXISTS "${TARGET}")
    get_filename_component(target_dir "${TARGET}" DIRECTORY)
    file(MAKE_DIRECTORY "${target_dir}")
    file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
