#include "StandardStreams.h"

#include <iostream>

#if defined(_WIN32)
#include "ConsoleBuffer.h"

#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace morilo::cli {

#if defined(_WIN32)

namespace {

// A buffer that writes to the console behind handle, or none when the handle is no console
// (a file, a pipe, the NUL device).
std::unique_ptr<std::streambuf> ConsoleBufferFor(DWORD stdHandle) {
    const HANDLE handle = GetStdHandle(stdHandle);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        return nullptr;
    }
    return std::make_unique<TConsoleBuffer>([handle](std::u16string_view text) {
        // Old consoles refuse very long writes: a piece at a time, never between the two
        // halves of a surrogate pair.
        constexpr std::size_t Piece = 8192;
        while (!text.empty()) {
            std::size_t size = std::min(text.size(), Piece);
            if (size < text.size() && text[size - 1] >= 0xD800 && text[size - 1] <= 0xDBFF) {
                --size;
            }
            DWORD written = 0;
            if (!WriteConsoleW(handle, text.data(), static_cast<DWORD>(size), &written, nullptr) ||
                written == 0) {
                return false;
            }
            text.remove_prefix(written);
        }
        return true;
    });
}

} // namespace

TStandardStreams::TStandardStreams() {
    std::cout.flush();
    std::cerr.flush();
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    OutConsole = ConsoleBufferFor(STD_OUTPUT_HANDLE);
    ErrConsole = ConsoleBufferFor(STD_ERROR_HANDLE);
    if (OutConsole) {
        OutOriginal = std::cout.rdbuf(OutConsole.get());
    }
    if (ErrConsole) {
        ErrOriginal = std::cerr.rdbuf(ErrConsole.get());
    }
}

#else

TStandardStreams::TStandardStreams() = default;

#endif

TStandardStreams::~TStandardStreams() {
    std::cout.flush();
    std::cerr.flush();
    if (OutOriginal != nullptr) {
        std::cout.rdbuf(OutOriginal);
    }
    if (ErrOriginal != nullptr) {
        std::cerr.rdbuf(ErrOriginal);
    }
}

} // namespace morilo::cli
