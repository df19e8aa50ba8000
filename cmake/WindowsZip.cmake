# The zip of morilo-cli for Windows users: the program, the sample catalogue and a README
# with Windows line ends, all at the top of the archive.
set(MORILO_ZIP ${CMAKE_BINARY_DIR}/morilo-cli-windows.zip)
set(MORILO_ZIP_DIR ${CMAKE_BINARY_DIR}/zip)
# Written when CMake runs, which an edit of the README makes it do.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/data/windows/README.txt)
file(READ ${PROJECT_SOURCE_DIR}/data/windows/README.txt readme)
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${MORILO_ZIP_DIR}/README.txt "${readme}")
# The program goes in stripped of its symbol table, which halves it.
set(strip_program)
if(CMAKE_STRIP)
    set(strip_program COMMAND ${CMAKE_STRIP} ${MORILO_ZIP_DIR}/morilo-cli.exe)
endif()
add_custom_command(OUTPUT ${MORILO_ZIP}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:morilo-cli> ${MORILO_ZIP_DIR}/morilo-cli.exe
    ${strip_program}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/morilo.txt
            ${MORILO_ZIP_DIR}/morilo.txt
    COMMAND ${CMAKE_COMMAND} -E remove -f ${MORILO_ZIP}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${MORILO_ZIP} --format=zip
            morilo-cli.exe morilo.txt README.txt
    WORKING_DIRECTORY ${MORILO_ZIP_DIR}
    DEPENDS morilo-cli ${PROJECT_SOURCE_DIR}/data/morilo.txt
            ${PROJECT_SOURCE_DIR}/data/windows/README.txt
    COMMENT "Making morilo-cli-windows.zip"
    VERBATIM)
add_custom_target(morilo-cli-zip ALL DEPENDS ${MORILO_ZIP})
