# Install layout: the programs in bin/, the sample catalogue in share/morilo/ (where the
# programs look for it when no morilo.txt stands beside them), the documentation in
# share/doc/morilo/, and the desktop integration files where desktops and software centres look
# for them. Each user's sel.txt lives in his own data folder, never in the install tree.
include(GNUInstallDirs)
# Folders made by the install get 0755 whatever the umask (the package's folders too).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(MORILO_PROGRAMS)
foreach(program IN ITEMS morilo morilo-cli)
    if(TARGET ${program})
        list(APPEND MORILO_PROGRAMS ${program})
    endif()
endforeach()

if(WIN32)
    # One folder holds everything: the programs find the catalogue beside themselves and keep
    # sel.txt in the user's data folder when that folder is not writable.
    set(MORILO_INSTALL_CATALOGUEDIR ${CMAKE_INSTALL_BINDIR})
else()
    set(MORILO_INSTALL_CATALOGUEDIR ${CMAKE_INSTALL_DATADIR}/morilo)
endif()
if(MORILO_PROGRAMS)
    install(TARGETS ${MORILO_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/data/morilo.txt DESTINATION ${MORILO_INSTALL_CATALOGUEDIR})
    # A stripped install (the package) also drops the compilers' notes, as Debian's own
    # packages do.
    if(CMAKE_OBJCOPY AND NOT WIN32)
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                foreach(program ${MORILO_PROGRAMS})
                    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\")
                endforeach()
            endif()")
    endif()
endif()

if(UNIX)
    if(TARGET morilo)
        install(FILES ${PROJECT_SOURCE_DIR}/data/io.github.morilo.Morilo.desktop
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

    # The licence in Debian's machine-readable form and the change log, compressed as Debian
    # ships it (gzip -n: reproducible).
    install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morilo)
    install(FILES ${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME morilo)
    if(MORILO_GZIP)
        set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
        add_custom_command(OUTPUT ${changelog}
            COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/debian/changelog
                    ${CMAKE_BINARY_DIR}/changelog
            COMMAND ${MORILO_GZIP} -9nf ${CMAKE_BINARY_DIR}/changelog
            DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog
            COMMENT "Compressing the change log"
            VERBATIM)
        add_custom_target(morilo-changelog ALL DEPENDS ${changelog})
        install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morilo)
    endif()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
# The checks of the Linux install tree and desktop files run on the host's own build only.
if(MORILO_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
    include(${CMAKE_CURRENT_LIST_DIR}/DistributionTests.cmake)
endif()
