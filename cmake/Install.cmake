# Install layout. The programs take morilo.txt (and sel.txt) from the folder they stand in, so
# both executables and the sample catalogue share one folder of their own; the PATH gets
# relative symbolic links to them (the programs resolve their real path, so the links lead
# them to that folder). Desktop integration files go where desktops and software centres
# look for them.
include(GNUInstallDirs)

if(WIN32)
    # One folder holds everything; a Windows installer would add its own shortcuts.
    set(MORILO_DEFAULT_APPDIR ${CMAKE_INSTALL_BINDIR})
else()
    # Not CMAKE_INSTALL_LIBDIR: the folder holds programs and data, not libraries, and keeps
    # the same path on every architecture.
    set(MORILO_DEFAULT_APPDIR lib/morilo)
endif()
set(MORILO_INSTALL_APPDIR ${MORILO_DEFAULT_APPDIR} CACHE STRING
    "Folder, relative to the prefix, that holds the programs and the sample catalogue")

set(MORILO_PROGRAMS)
foreach(program IN ITEMS morilo morilo-cli)
    if(TARGET ${program})
        list(APPEND MORILO_PROGRAMS ${program})
    endif()
endforeach()

if(MORILO_PROGRAMS)
    install(TARGETS ${MORILO_PROGRAMS} RUNTIME DESTINATION ${MORILO_INSTALL_APPDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/data/morilo.txt DESTINATION ${MORILO_INSTALL_APPDIR})
endif()

if(UNIX)
    # Launchers: links made in the build tree and installed as links.
    set(launcher_dir ${CMAKE_BINARY_DIR}/launchers)
    file(MAKE_DIRECTORY ${launcher_dir})
    file(RELATIVE_PATH launcher_target /${CMAKE_INSTALL_BINDIR} /${MORILO_INSTALL_APPDIR})
    foreach(program IN LISTS MORILO_PROGRAMS)
        file(CREATE_LINK ${launcher_target}/${program} ${launcher_dir}/${program} SYMBOLIC)
        install(FILES ${launcher_dir}/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
    endforeach()

    if(TARGET morilo)
        install(FILES ${PROJECT_SOURCE_DIR}/data/morilo.desktop
                DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
        install(FILES ${PROJECT_SOURCE_DIR}/data/icons/morilo.svg
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
        install(FILES ${PROJECT_SOURCE_DIR}/data/io.github.morilo.Morilo.metainfo.xml
                DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    endif()

    # Manual pages, one per installed program. Debian ships them compressed; gzip -n keeps
    # the package reproducible.
    find_program(MORILO_GZIP gzip)
    set(man_pages)
    foreach(program IN LISTS MORILO_PROGRAMS)
        set(man_source ${PROJECT_SOURCE_DIR}/docs/${program}.1)
        if(MORILO_GZIP)
            set(man_page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
            add_custom_command(OUTPUT ${man_page}
                COMMAND ${CMAKE_COMMAND} -E copy ${man_source} ${CMAKE_BINARY_DIR}/man/${program}.1
                COMMAND ${MORILO_GZIP} -9nf ${CMAKE_BINARY_DIR}/man/${program}.1
                DEPENDS ${man_source}
                COMMENT "Compressing the manual page of ${program}"
                VERBATIM)
        else()
            set(man_page ${man_source})
        endif()
        list(APPEND man_pages ${man_page})
    endforeach()
    if(man_pages)
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
        add_custom_target(morilo-man-pages ALL DEPENDS ${man_pages})
        install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()

    # The user documentation, with the screenshot that the guide shows once it exists.
    set(doc_files ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/user-guide.md
                  ${PROJECT_SOURCE_DIR}/docs/catalogue-format.md
                  ${PROJECT_SOURCE_DIR}/docs/cli-formats.md)
    if(EXISTS ${PROJECT_SOURCE_DIR}/docs/screenshot.png)
        list(APPEND doc_files ${PROJECT_SOURCE_DIR}/docs/screenshot.png)
    endif()
    install(FILES ${doc_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morilo)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
# The checks of the Linux install tree and desktop files run on the host's own build only.
if(MORILO_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
    include(${CMAKE_CURRENT_LIST_DIR}/DistributionTests.cmake)
endif()
