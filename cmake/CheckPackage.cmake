# Builds the Debian package into a folder of its own and runs lintian on it: every tag is
# shown (-I -E --pedantic); an error or a warning fails.
#   cmake -DCPACK=... -DLINTIAN=... -DCONFIG=.../CPackConfig.cmake -DOUTPUT=... -P CheckPackage.cmake
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -G DEB -B ${OUTPUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB packages ${OUTPUT}/*.deb)
if(NOT status EQUAL 0 OR NOT packages)
    message(FATAL_ERROR "cpack failed (${status}):\n${out}${err}")
endif()
# lintian leaves its cache files (mldbm-*) in the temporary folder: it gets one of its own.
file(MAKE_DIRECTORY ${OUTPUT}/tmp)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${OUTPUT}/tmp
                        ${LINTIAN} -I -E --pedantic --fail-on error,warning ${packages}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "lintian reports errors or warnings (${status})")
endif()
