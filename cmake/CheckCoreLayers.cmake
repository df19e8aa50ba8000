# The core's layer rule, checked on its sources: every quoted include names a core folder, and
# only one that the including folder may use; no core file includes Qt. Each folder may use
# itself and the folders listed for it, all of which stand below it, so an include that runs
# back up (a catalogue file that includes the search) fails here.
#
#   cmake -DCORE_DIR=<folder of the core's folders> -P cmake/CheckCoreLayers.cmake
#
# The test core_layers runs it on morilodata/; the tests core_layers_refuse_* run it on small
# trees in tests/fixtures/core_layers/, one breach each, and expect its message.

cmake_minimum_required(VERSION 3.25)

set(MORILO_CORE_LAYERS text catalogue selection result search report plan run)
set(MORILO_USES_text "")
set(MORILO_USES_catalogue text)
set(MORILO_USES_selection text catalogue)
set(MORILO_USES_result text catalogue)
set(MORILO_USES_search text catalogue selection result)
set(MORILO_USES_report text catalogue selection result)
set(MORILO_USES_plan text catalogue selection result search report)
set(MORILO_USES_run text catalogue selection result search report plan)

if(NOT CORE_DIR)
    message(FATAL_ERROR "CheckCoreLayers: CORE_DIR is not set")
endif()

set(violations "")
file(GLOB_RECURSE sources RELATIVE ${CORE_DIR} ${CORE_DIR}/*.h ${CORE_DIR}/*.cpp
     ${CORE_DIR}/*.inc)
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" folder "${source}")
    if(NOT folder IN_LIST MORILO_CORE_LAYERS OR source STREQUAL folder)
        list(APPEND violations "${source} stands in no folder of the core")
        continue()
    endif()
    set(allowed ${folder} ${MORILO_USES_${folder}})
    file(STRINGS ${CORE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
            set(target "${CMAKE_MATCH_1}")
            string(REGEX MATCH "^[^/]+/" used "${target}")
            string(REGEX REPLACE "/$" "" used "${used}")
            if(used STREQUAL "" OR NOT used IN_LIST MORILO_CORE_LAYERS)
                list(APPEND violations "${source} includes ${target}, which is no core file")
            elseif(NOT used IN_LIST allowed)
                list(APPEND violations
                     "${source} includes ${target}: ${folder}/ may not use ${used}/")
            endif()
        elseif(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*)")
            list(APPEND violations "${source} includes Qt (${CMAKE_MATCH_1})")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "The core's layer rule is broken:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "The core's layer rule holds for ${count} files")
