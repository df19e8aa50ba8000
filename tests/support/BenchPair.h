#pragma once
// A catalogue and a selection of the benchmark data, loaded the way the program's start-up
// loads "morilo.txt" and applies "sel.txt". The project's own pairs are in bench/data, made by
// bench/make_bench_data.py; the shared benchmark data beside a checkout (../shared/bench),
// whose README gives the exact work of each pair, is only there for extra checks.

#include "catalogue/MoriloCalc.h"
#include "selection/Request.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace morilo::bench {

struct TBenchPairName {
    std::string Catalogue; // file name without ".txt", e.g. "gen-large"
    std::string Selection; // e.g. "gen-large-sel-80"
};

// Every pair of bench/data, lightest first within each catalogue; the last one is the heavy
// pair (seconds of search, millions of results).
const std::vector<TBenchPairName>& BenchPairNames();
// The pairs of the shared benchmark data, lightest first within each catalogue.
const std::vector<TBenchPairName>& SharedBenchPairNames();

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
