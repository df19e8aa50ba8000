// morilo-cli: the start-up and the calculation of Morilo without a window.

#include "MoriloCli.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>
#if defined(_WIN32)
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

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return morilo::cli::RunMoriloCli(arguments, std::cout, std::cerr,
                                     {IsTerminal(stdout), IsTerminal(stderr)});
}
