# Compiler warnings of the project's own targets. morilo_add_warnings(DIR) gives them to every
# target defined in DIR and the folders below it, so a target added later gets them without a
# line of its own, while the imported libraries and a project that includes Morilo get none.
# Called once, after every folder has been added.
option(MORILO_WERROR "Treat compiler warnings as errors (GCC and Clang)" OFF)

set(MORILO_WARNING_OPTIONS)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    list(APPEND MORILO_WARNING_OPTIONS -Wall -Wextra)
    # GCC 12's -O3 reports overlapping copies inside libstdc++ for "literal" + std::string,
    # which copies nothing onto itself: a false positive of that compiler, gone in GCC 13.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        list(APPEND MORILO_WARNING_OPTIONS -Wno-restrict)
    endif()
    if(MORILO_WERROR)
        list(APPEND MORILO_WARNING_OPTIONS -Werror)
    endif()
endif()

function(morilo_add_warnings dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            target_compile_options(${target} PRIVATE ${MORILO_WARNING_OPTIONS})
        endif()
    endforeach()
    get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        morilo_add_warnings(${folder})
    endforeach()
endfunction()
