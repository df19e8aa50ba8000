# The host's nlohmann-json headers for a cross build. The library is header-only, so the
# host's copy serves any target; its headers are reached through a folder that holds only
# them, because the host's /usr/include must never reach the cross compiler.
if(TARGET nlohmann_json::nlohmann_json)
    return()
endif()
find_path(MORILO_HOST_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include /usr/local/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT MORILO_HOST_JSON_INCLUDE)
    set(nlohmann_json_FOUND FALSE)
    set(nlohmann_json_NOT_FOUND_MESSAGE "no nlohmann/json.hpp on the host (nlohmann-json3-dev)")
    return()
endif()
set(_morilo_json_dir ${CMAKE_BINARY_DIR}/host-headers)
if(NOT EXISTS ${_morilo_json_dir}/nlohmann/json.hpp)
    file(MAKE_DIRECTORY ${_morilo_json_dir})
    file(CREATE_LINK ${MORILO_HOST_JSON_INCLUDE}/nlohmann ${_morilo_json_dir}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${_morilo_json_dir})
