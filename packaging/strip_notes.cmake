# Run by CPack on the staged files before it packs them: takes the
# compiler's .comment and .note sections out of every ELF file, as Debian's
# dh_strip does (lintian asks for it).
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file ${staged})
    if(IS_SYMLINK ${file})
        continue()
    endif()
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(
            COMMAND ${CPACK_VOKARIN_STRIP} --remove-section=.comment --remove-section=.note ${file}
            COMMAND_ERROR_IS_FATAL ANY)
        message(STATUS "Notes stripped from ${file}")
    endif()
endforeach()
