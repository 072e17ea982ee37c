# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the staged files, before the Debian generator splits off the debug
# symbols and strips: removes from every ELF file the sections a package does not need, as dh_strip does
# (.comment, the compilers' version strings; .note, not the GNU notes such as the build ID).
find_program(objcopy NAMES objcopy REQUIRED)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND "${objcopy}" --remove-section=.comment --remove-section=.note "${file}"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
