#pragma once
// Helpers shared by the tests, the benchmark and the fuzz targets: fixture paths, the one
// recording logger, the one byte reader, loading a catalogue from Shift-JIS lines, and
// catalogues that several tests use. Free of GoogleTest.

#include "catalogue/MoriloCalc.h"
#include "text/Logger.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace morilo::test {

std::string FixturePath(const std::string& name);
// A file of the project's benchmark data (bench/data).
std::string BenchDataPath(const std::string& name);
// A file of the shared benchmark data beside the checkout; SharedBenchMissing() says why
// checks against it skip (empty when it is there).
std::string SharedBenchPath(const std::string& name);
std::string SharedBenchMissing();
// A file of the repository's data folder (the sample catalogue "morilo.txt").
std::string DataPath(const std::string& name);
std::string BinPath(const std::string& name);

// A path as a converted message shows it: its Shift-JIS form in UTF-8, where the byte 0x5C,
// Windows' separator, shows as "¥".
std::string ShownPath(const std::string& path);

// The whole file as bytes, through the core's ReadWholeFile; empty when there is no such file
// (a capture that the program under test never wrote).
std::string ReadBytes(const std::string& path);

class TRecordingLogger : public ILogger {
public:
    void AddLine(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

// Drops every message: for loads whose messages nothing checks.
class TDiscardingLogger final : public ILogger {
public:
    void AddLine(const std::string&) override {}
};

// Loads a catalogue from lines (Shift-JIS bytes); messages go to logger.
std::unique_ptr<TMoriloCalc> LoadCatalogue(const std::vector<std::string>& lines,
                                           TRecordingLogger& logger,
                                           const std::string& fileName = "morilo.txt");
// Loads a fixture file by name.
std::unique_ptr<TMoriloCalc> LoadFixture(const std::string& name, TRecordingLogger& logger);

// The example catalogue of the file-format documentation (17 lines after its comment).
std::vector<std::string> ExampleCatalogueLines();

// n names, each carried by both services of the catalogue: name i as 101 + i and as its link
// 1101 + i. Wanting every channel gives 2^n variants.
std::vector<std::string> TwinCatalogueLines(int n);
// The catalogue numbers of every channel of TwinCatalogueLines(n).
std::vector<int32_t> TwinChannelNumbers(int n);

} // namespace morilo::test
