# vokarin_include_root(<target> <folder>)
#
# Gives <target> a public include root (for an interface library, one for
# its users) that holds only <folder> of the source tree: a folder in the
# build tree with a link named <folder> to the source folder. Its users
# write "#include "<folder>/x.h"" as before, and nothing else of the tree is
# reachable through it, so a layer cannot include a layer above it by
# accident.
function(vokarin_include_root target folder)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    # An interface library has no sources of its own: the root is its users'.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
