# The programs' version blocks on Windows, and who makes them: the licence's
# copyright line ("Copyright (c) 2026 the Vokarin developers") and the
# developers it names, which the installer shows as the publisher too.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VOKARIN_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\(c\\) [0-9, -]+ " "" developers "${VOKARIN_COPYRIGHT}")
string(SUBSTRING "${developers}" 0 1 first)
string(TOUPPER "${first}" first)
string(SUBSTRING "${developers}" 1 -1 rest)
set(VOKARIN_COMPANY "${first}${rest}")

# vokarin_version_block(<target> <description> [<language>]): builds the
# version block into the target's program, its texts in the language whose
# Windows number is <language> in hexadecimal (0419, Russian, unless given).
function(vokarin_version_block target description)
    set(language 0419)
    if(ARGC GREATER 2)
        set(language ${ARGV2})
    endif()
    get_target_property(internal_name ${target} OUTPUT_NAME)
    if(NOT internal_name)
        set(internal_name ${target})
    endif()
    set(file_name ${internal_name}.exe)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version_block.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
