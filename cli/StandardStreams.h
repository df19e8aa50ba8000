#pragma once
// The program's standard output and error as morilo-cli writes them. Redirected, they carry
// the bytes unchanged on every system: on Windows they are switched to binary mode, so that
// a LF stays LF and the CSV's CR LF does not become CR CR LF. A Windows console gets the text
// as UTF-16 through the console API instead, shown rightly whatever its code page.

#include <memory>
#include <streambuf>

namespace morilo::cli {

class TStandardStreams {
public:
    TStandardStreams();
    // Writes what the console buffers hold and gives std::cout and std::cerr their own back.
    ~TStandardStreams();
    TStandardStreams(const TStandardStreams&) = delete;
    TStandardStreams& operator=(const TStandardStreams&) = delete;

private:
    std::unique_ptr<std::streambuf> OutConsole;
    std::unique_ptr<std::streambuf> ErrConsole;
    std::streambuf* OutOriginal = nullptr;
    std::streambuf* ErrOriginal = nullptr;
};

} // namespace morilo::cli
