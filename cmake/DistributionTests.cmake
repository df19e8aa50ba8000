# Checks of what the project ships beside the programs: the desktop entry and the AppStream
# metainfo (by their validators), the install tree, and the examples in the user documentation
# (by running morilo-cli on them). A check whose tool is missing is reported as skipped.

# Adds test `name` running `tool` with the given arguments, or a skipped test when the tool
# is missing.
function(morilo_add_tool_test name tool_var tool_name)
    if(${tool_var})
        add_test(NAME ${name} COMMAND ${${tool_var}} ${ARGN})
    else()
        message(STATUS "${tool_name} not found: the test ${name} will be skipped")
        add_test(NAME ${name} COMMAND ${CMAKE_COMMAND}
            "-DREASON=${tool_name} is not installed (Debian: see dev.sh)"
            -P ${CMAKE_CURRENT_LIST_DIR}/SkipTest.cmake)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 1)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${MORILO_TEST_TIMEOUT})
endfunction()

find_program(MORILO_DESKTOP_FILE_VALIDATE desktop-file-validate)
morilo_add_tool_test(desktop_entry_valid MORILO_DESKTOP_FILE_VALIDATE desktop-file-validate
    ${PROJECT_SOURCE_DIR}/data/io.github.morilo.Morilo.desktop)

find_program(MORILO_APPSTREAMCLI appstreamcli)
morilo_add_tool_test(metainfo_valid MORILO_APPSTREAMCLI appstreamcli
    validate --no-net ${PROJECT_SOURCE_DIR}/data/io.github.morilo.Morilo.metainfo.xml)

if(TARGET morilo-cli)
    # Installs into a fresh prefix and runs the installed tool through its launcher.
    add_test(NAME install_tree COMMAND ${CMAKE_COMMAND}
        -DBUILD_DIR=${CMAKE_BINARY_DIR}
        -DPREFIX=${CMAKE_BINARY_DIR}/install-test/usr
        -DCATALOGUEDIR=${MORILO_INSTALL_CATALOGUEDIR}
        -DCHANGELOG=${PROJECT_SOURCE_DIR}/data/debian/changelog
        -DWITH_WINDOW=$<TARGET_EXISTS:morilo>
        -DAPPSTREAMCLI=${MORILO_APPSTREAMCLI}
        -DVERSION=${PROJECT_VERSION}
        -P ${CMAKE_CURRENT_LIST_DIR}/CheckInstallTree.cmake)
    # Uses the tree that the build installs; nothing else writes there.
    set_tests_properties(install_tree PROPERTIES RESOURCE_LOCK install-test
                                                 TIMEOUT ${MORILO_TEST_TIMEOUT})

    find_package(Python3 COMPONENTS Interpreter)
    if(Python3_Interpreter_FOUND)
        set(MORILO_PYTHON ${Python3_EXECUTABLE})
    endif()
    morilo_add_tool_test(doc_examples MORILO_PYTHON python3
        ${PROJECT_SOURCE_DIR}/tools/check_doc_examples.py
        --cli $<TARGET_FILE:morilo-cli> --docs ${PROJECT_SOURCE_DIR}/docs
        --work ${CMAKE_BINARY_DIR}/doc-examples --sample ${PROJECT_SOURCE_DIR}/data/morilo.txt)
endif()

# The Debian package as others would ship it: built with CPack into a folder of its own and
# checked by lintian, which must report no error and no warning.
# A sanitizer build is no package (it is not hardened, and ships no window): not checked.
if(NOT MORILO_SANITIZE)
    find_program(MORILO_LINTIAN lintian)
    find_program(MORILO_FILE file) # CPack's Debian generator needs it
    if(MORILO_LINTIAN AND MORILO_FILE)
        set(MORILO_PACKAGE_CHECK ${CMAKE_COMMAND})
    endif()
    morilo_add_tool_test(package_lintian MORILO_PACKAGE_CHECK "lintian or file"
        -DCPACK=${CMAKE_CPACK_COMMAND} -DLINTIAN=${MORILO_LINTIAN}
        -DCONFIG=${CMAKE_BINARY_DIR}/CPackConfig.cmake -DOUTPUT=${CMAKE_BINARY_DIR}/package-test
        -P ${CMAKE_CURRENT_LIST_DIR}/CheckPackage.cmake)
    # Strips and packs the whole build, then lintian reads every file.
    set_tests_properties(package_lintian PROPERTIES TIMEOUT 600)
endif()
