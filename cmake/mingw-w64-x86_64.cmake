# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix threads variant, which
# std::thread needs). The programs link statically, so a .exe runs without MinGW's DLLs.
# When Wine is installed, CTest runs the Windows test programs through it.
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MORILO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MORILO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORILO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MORILO_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW-w64 tree only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MORILO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# nlohmann-json is header-only: the host's copy serves the cross build (cmake/windows/).
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/windows/nlohmann_json CACHE PATH
    "The configuration of the host's nlohmann-json headers for the cross build")

find_program(MORILO_WINE wine)
# Wine makes the Windows names of files from the POSIX locale: in the "C" locale of a
# container without LANG it cannot make a non-ASCII name, so every run gets a UTF-8 locale.
if(MORILO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR env LC_ALL=C.UTF-8 ${MORILO_WINE})
endif()
