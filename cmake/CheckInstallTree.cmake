# Installs the build into a fresh prefix, checks the layout, and runs the installed
# morilo-cli through its launcher on the installed sample catalogue.
#   cmake -DBUILD_DIR=... -DPREFIX=.../usr -DAPPDIR=lib/morilo -DWITH_WINDOW=0|1
#         [-DAPPSTREAMCLI=...] -DVERSION=x.y.z -P CheckInstallTree.cmake
cmake_path(GET PREFIX PARENT_PATH root)
file(REMOVE_RECURSE ${root})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(expected
    bin/morilo-cli
    ${APPDIR}/morilo-cli
    ${APPDIR}/morilo.txt
    share/man/man1/morilo-cli.1.gz
    share/doc/morilo/user-guide.md
    share/doc/morilo/catalogue-format.md
    share/doc/morilo/cli-formats.md)
set(launchers morilo-cli)
if(WITH_WINDOW)
    list(APPEND expected
        bin/morilo
        ${APPDIR}/morilo
        share/man/man1/morilo.1.gz
        share/applications/morilo.desktop
        share/icons/hicolor/scalable/apps/morilo.svg
        share/metainfo/io.github.morilo.Morilo.metainfo.xml)
    list(APPEND launchers morilo)
endif()
foreach(path IN LISTS expected)
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()

# The launchers are relative links, so the tree works wherever it is unpacked.
foreach(program IN LISTS launchers)
    set(launcher ${PREFIX}/bin/${program})
    if(NOT IS_SYMLINK ${launcher})
        message(FATAL_ERROR "bin/${program} is not a link")
    endif()
    file(READ_SYMLINK ${launcher} target)
    if(IS_ABSOLUTE ${target})
        message(FATAL_ERROR "bin/${program} links to an absolute path: ${target}")
    endif()
    file(REAL_PATH ${launcher} resolved)
    file(REAL_PATH ${PREFIX}/${APPDIR}/${program} real)
    if(NOT resolved STREQUAL real)
        message(FATAL_ERROR "bin/${program} leads to ${resolved}, not ${real}")
    endif()
endforeach()

# A channel of the installed catalogue: the number of its first channel line.
file(STRINGS ${PREFIX}/${APPDIR}/morilo.txt channel_line REGEX "^C,[0-9]+," LIMIT_COUNT 1)
if(NOT channel_line MATCHES "^C,([0-9]+),")
    message(FATAL_ERROR "the installed catalogue holds no channel line")
endif()
set(number ${CMAKE_MATCH_1})

# Run from an unrelated folder: the tool must find the catalogue beside its real path.
set(work ${root}/work)
file(MAKE_DIRECTORY ${work})
execute_process(COMMAND ${PREFIX}/bin/morilo-cli --want ${number}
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
