// morilo-cli: the start-up and the calculation of Morilo without a window.

#include "MoriloCli.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return morilo::cli::RunMoriloCli(arguments, std::cout, std::cerr);
}
