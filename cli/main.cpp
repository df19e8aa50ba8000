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

int Run(const std::vector<std::string>& arguments) {
    std::ios::sync_with_stdio(false);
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
