# Installs the build into a fresh prefix, checks the layout, and runs the installed morilo-cli
# as an installed program runs: from bin/, with the sample catalogue found in the system's data
# folder and the selection in a user's data folder that does not exist yet.
#   cmake -DBUILD_DIR=... -DPREFIX=.../usr -DCATALOGUEDIR=share/morilo -DWITH_WINDOW=0|1
#         [-DAPPSTREAMCLI=...] -DVERSION=x.y.z -DCHANGELOG=... -P CheckInstallTree.cmake
cmake_path(GET PREFIX PARENT_PATH root)
file(REMOVE_RECURSE ${root})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(expected
    bin/morilo-cli
    ${CATALOGUEDIR}/morilo.txt
    share/man/man1/morilo-cli.1.gz
    share/doc/morilo/copyright
    share/doc/morilo/changelog.gz
    share/doc/morilo/user-guide.md
    share/doc/morilo/catalogue-format.md
    share/doc/morilo/cli-formats.md)
if(WITH_WINDOW)
    list(APPEND expected
        bin/morilo
        share/man/man1/morilo.1.gz
        share/applications/io.github.morilo.Morilo.desktop
        share/icons/hicolor/scalable/apps/morilo.svg
        share/metainfo/io.github.morilo.Morilo.metainfo.xml)
endif()
foreach(path IN LISTS expected)
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
# Nothing but programs in bin/, no catalogue beside them, no links.
file(GLOB bin_entries RELATIVE ${PREFIX}/bin ${PREFIX}/bin/*)
foreach(entry IN LISTS bin_entries)
    if(IS_SYMLINK ${PREFIX}/bin/${entry} OR NOT entry MATCHES "^morilo(-cli)?$")
        message(FATAL_ERROR "unexpected in bin/: ${entry}")
    endif()
endforeach()

# The change log's latest entry is this version.
file(STRINGS ${CHANGELOG} first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^morilo \\(${VERSION}\\) ")
    message(FATAL_ERROR "data/debian/changelog does not start with version ${VERSION}: ${first_line}")
endif()

# A channel of the installed catalogue: the number of its first channel line.
file(STRINGS ${PREFIX}/${CATALOGUEDIR}/morilo.txt channel_line REGEX "^C,[0-9]+," LIMIT_COUNT 1)
if(NOT channel_line MATCHES "^C,([0-9]+),")
    message(FATAL_ERROR "the installed catalogue holds no channel line")
endif()
set(number ${CMAKE_MATCH_1})

# Run from an unrelated folder, with data folders of the test's own.
set(work ${root}/work)
set(user_data ${root}/home/.local/share)
file(MAKE_DIRECTORY ${work})
set(environment ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${user_data}
    XDG_DATA_DIRS=${root}/nowhere:${PREFIX}/share)
execute_process(COMMAND ${environment} ${PREFIX}/bin/morilo-cli --where
                WORKING_DIRECTORY ${work}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0
   OR NOT out STREQUAL "${PREFIX}/share/morilo/morilo.txt\n${user_data}/morilo/sel.txt\n")
    message(FATAL_ERROR "installed morilo-cli --where answered (${status}):\n${out}${err}")
endif()
execute_process(COMMAND ${environment} ${PREFIX}/bin/morilo-cli --want ${number}
                WORKING_DIRECTORY ${work}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "Total Results: [0-9]+\\." OR NOT err MATCHES "ready\\.")
    message(FATAL_ERROR "installed morilo-cli --want ${number} failed (${status}):\n${err}\n${out}")
endif()

# The version comes from the project, through the build.
execute_process(COMMAND ${PREFIX}/bin/morilo-cli --version
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "morilo-cli ${VERSION}\n")
    message(FATAL_ERROR "installed morilo-cli --version answered (${status}): ${out}${err}")
endif()

# The desktop entry, icon and metainfo as a software centre finds them together.
if(WITH_WINDOW AND APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net ${root}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "appstreamcli validate-tree failed:\n${out}${err}")
    endif()
endif()
file(REMOVE_RECURSE ${work})
