# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (posix thread
# model, so std::thread and std::mutex work). Everything is linked
# statically: the executables need no DLL beside them. Programs built here
# run through wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# GCC keeps the 64-bit Windows stack 16-byte aligned but may still spill AVX
# registers with aligned moves (GCC bug 54412); the assembler makes every
# such move an unaligned one, which is as fast on aligned data.
#
# No interprocedural register allocation: with it GCC lets a caller keep
# values in registers that its own copy of an inline function (a COMDAT,
# such as std::mt19937's twist) leaves alone, but the linker keeps one copy
# of each, from any object, and the hot paths are built at -O3 beside the
# rest at -O2, whose copies use other registers. Seen as simulated sessions
# that never win, or a crash, in the odds library's tests.
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move -fno-ipa-ra")

# Programs run in a wine prefix of the build's own, without wine's debug
# chatter and without its offers to install Mono and Gecko, and in one
# locale whatever the caller's: wine maps Unix names and texts through it.
find_program(VOKARIN_WINE wine REQUIRED)
set(VOKARIN_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CMAKE_CROSSCOMPILING_EMULATOR
    env LC_ALL=C.UTF-8 LANGUAGE= WINEPREFIX=${VOKARIN_WINEPREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= ${VOKARIN_WINE})
