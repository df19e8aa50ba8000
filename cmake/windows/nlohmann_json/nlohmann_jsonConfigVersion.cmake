# The version of the host's headers, read from the host's own version file.
set(PACKAGE_VERSION_COMPATIBLE FALSE)
foreach(_morilo_dir IN ITEMS /usr/share/cmake/nlohmann_json /usr/lib/cmake/nlohmann_json
                             /usr/local/share/cmake/nlohmann_json)
    if(EXISTS ${_morilo_dir}/nlohmann_jsonConfigVersion.cmake)
        include(${_morilo_dir}/nlohmann_jsonConfigVersion.cmake)
        break()
    endif()
endforeach()
