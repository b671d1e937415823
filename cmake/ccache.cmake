# Compiles through ccache where it is installed and the build asks for it
# (every preset does). The cache stays in build/ccache beside the builds, so
# the builds write nothing outside build/, unless CCACHE_DIR names another.
option(VOKARIN_CCACHE "Compile through ccache where it is installed" OFF)
if(VOKARIN_CCACHE)
    find_program(VOKARIN_CCACHE_PROGRAM ccache)
    if(VOKARIN_CCACHE_PROGRAM AND DEFINED ENV{CCACHE_DIR})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${VOKARIN_CCACHE_PROGRAM})
    elseif(VOKARIN_CCACHE_PROGRAM)
        set(CMAKE_CXX_COMPILER_LAUNCHER
            ${CMAKE_COMMAND} -E env CCACHE_DIR=${PROJECT_SOURCE_DIR}/build/ccache
            ${VOKARIN_CCACHE_PROGRAM})
    endif()
endif()
