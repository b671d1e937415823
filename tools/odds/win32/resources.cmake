# vokarin-odds.exe as a Windows program: the game's icon, a version block
# and a manifest (UTF-8 as the narrow code page, long paths) built in.
# Included from the tool's folder, so that the icon's rule and the program
# are in one directory.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(icon_images)
foreach(size 16 24 32 48 64 256)
    list(APPEND icon_images ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor/${size}x${size}/vokarin.png)
endforeach()
set(VOKARIN_ODDS_ICON ${CMAKE_CURRENT_BINARY_DIR}/win32/vokarin-odds.ico)
add_custom_command(OUTPUT ${VOKARIN_ODDS_ICON}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/window/win32/make_icon.py
        ${VOKARIN_ODDS_ICON} ${icon_images}
    DEPENDS ${PROJECT_SOURCE_DIR}/window/win32/make_icon.py ${icon_images} VERBATIM)

set(VOKARIN_FILE_VERSION ${PROJECT_VERSION}.0)
set(VOKARIN_ODDS_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/win32/vokarin-odds.manifest)
configure_file(win32/vokarin-odds.manifest ${VOKARIN_ODDS_MANIFEST} @ONLY)
configure_file(win32/vokarin-odds.rc.in ${CMAKE_CURRENT_BINARY_DIR}/win32/vokarin-odds.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/win32/vokarin-odds.rc PROPERTIES
    OBJECT_DEPENDS "${VOKARIN_ODDS_ICON};${VOKARIN_ODDS_MANIFEST}")
target_sources(vokarin-odds PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/win32/vokarin-odds.rc)
