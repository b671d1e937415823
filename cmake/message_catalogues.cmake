include(GNUInstallDirs)

# vokarin_message_catalogues(<domain> <po_dir> <build_localedir> <target>
#                            LANGUAGES <language>...)
# Builds each <po_dir>/<language>.po (msgfmt --check) into
# <build_localedir>/<language>/LC_MESSAGES/<domain>.mo, where the build
# tree's programs and tests read it, installs it where gettext looks for it,
# and has the target <target> (built by default) make them all. Without
# msgfmt it builds none and says so: the program then speaks English only.
function(vokarin_message_catalogues domain po_dir build_localedir target)
    cmake_parse_arguments(PARSE_ARGV 4 arg "" "" LANGUAGES)
    find_program(MSGFMT_PROGRAM msgfmt)
    set(languages ${arg_LANGUAGES})
    if(NOT MSGFMT_PROGRAM)
        message(STATUS "${domain} speaks English only: msgfmt (gettext) is missing")
        set(languages)
    endif()
    set(catalogues)
    foreach(language ${languages})
        set(dir ${build_localedir}/${language}/LC_MESSAGES)
        add_custom_command(
            OUTPUT ${dir}/${domain}.mo
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
            COMMAND ${MSGFMT_PROGRAM} --check -o ${dir}/${domain}.mo ${po_dir}/${language}.po
            DEPENDS ${po_dir}/${language}.po
            VERBATIM)
        list(APPEND catalogues ${dir}/${domain}.mo)
        install(FILES ${dir}/${domain}.mo DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${language}/LC_MESSAGES)
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${catalogues})
endfunction()
