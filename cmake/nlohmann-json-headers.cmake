# nlohmann-json for a cross build: the header-only library from the build
# machine's nlohmann-json3-dev, reached through a folder that holds nothing
# but a link to its headers, so that no other header of the build machine
# comes into the cross build.
set(nlohmann_json_headers /usr/include/nlohmann)
if(NOT EXISTS ${nlohmann_json_headers}/json.hpp)
    message(FATAL_ERROR "vokarin-odds needs nlohmann-json3-dev: run scripts/install-deps.sh test")
endif()
set(nlohmann_json_include ${PROJECT_BINARY_DIR}/nlohmann-json-include)
file(MAKE_DIRECTORY ${nlohmann_json_include})
file(CREATE_LINK ${nlohmann_json_headers} ${nlohmann_json_include}/nlohmann SYMBOLIC)
if(NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${nlohmann_json_include}
        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${nlohmann_json_include})
endif()
set(nlohmann_json_FOUND TRUE)
