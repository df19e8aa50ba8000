// morilo-cli: the start-up and the calculation of Morilo without a window.

#include "MoriloCli.h"
#include "StandardStreams.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>
#if defined(_WIN32)
#include "text/FilePath.h"

#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool IsTerminal(std::FILE* stream) {
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

// Whether standard error goes to a file or pipe of its own, not shared with standard output.
bool ErrorStreamOnItsOwn() {
#if defined(_WIN32)
    return false;
#else
    struct stat out {};
    struct stat err {};
    if (fstat(fileno(stdout), &out) != 0 || fstat(fileno(stderr), &err) != 0)
        return false;
    return out.st_dev != err.st_dev || out.st_ino != err.st_ino;
#endif
}

int Run(const std::vector<std::string>& arguments) {
    std::ios::sync_with_stdio(false);
    // Standard error is written through at once, so that its lines and those of standard
    // output stay in order on a terminal or in one file. On a file or pipe of its own nothing
    // interleaves with it, and a write per line would cost a system call for each of the
    // loader's messages (millions for a hostile catalogue): there it is buffered, and
    // RunMoriloCli flushes it at the end.
    if (!IsTerminal(stderr) && ErrorStreamOnItsOwn())
        std::cerr.unsetf(std::ios::unitbuf);
    const morilo::cli::TStandardStreams streams;
    return morilo::cli::RunMoriloCli(arguments, std::cout, std::cerr,
                                     {IsTerminal(stdout), IsTerminal(stderr)});
}

} // namespace

#if defined(_WIN32)
// The wide entry (linked with -municode): the arguments as UTF-16, converted to the program's
// UTF-8 paths and texts, so that no character is lost to the ANSI code page.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(morilo::Utf8String(argv[i]));
    }
    return Run(arguments);
}
#else
int main(int argc, char** argv) {
    return Run(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
#endif
