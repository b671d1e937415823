# vokarin_include_root(<target> <folder>)
#
# Gives <target> a public include root that holds only <folder> of the
# source tree: a folder in the build tree with a link named <folder> to the
# source folder. Its users write "#include "<folder>/x.h"" as before, and
# nothing else of the tree is reachable through it, so a layer cannot
# include a layer above it by accident.
function(vokarin_include_root target folder)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
