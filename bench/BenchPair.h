#pragma once
// A catalogue and a selection of the shared benchmark data, loaded the way the program's
// start-up loads "morilo.txt" and applies "sel.txt".

#include "MoriloCalc.h"
#include "Request.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace morilo::bench {

struct TBenchPairName {
    std::string Catalogue; // file name without ".txt", e.g. "bench-large"
    std::string Selection; // e.g. "bench-large-sel-80"
};

// Every pair of the data folder, lightest first within each catalogue.
const std::vector<TBenchPairName>& BenchPairNames();

struct TBenchPair {
    std::unique_ptr<TMoriloCalc> Calc;
    std::unique_ptr<TRequest> Request;
    std::vector<std::string> LoaderMessages;
};

// Loads the catalogue file and applies the selection file: the selection's channels wanted,
// their services allowed (every service when it names none).
TBenchPair LoadBenchPair(const std::string& cataloguePath, const std::string& selectionPath);
// The named pair of the data folder.
TBenchPair LoadBenchPair(const std::string& folder, const TBenchPairName& name);

} // namespace morilo::bench
