/*
 * Turns file names into paths under directories fixed at compile time by the MORILO_ macros, and
 * builds small catalogues in memory. Fixtures and in-memory lines take the same way into a
 * calculator: LoadFixture reads the lines and hands them to LoadCatalogue. Nothing here keeps
 * state between calls.
 */
#include "TestSupport.h"

#include "text/Cp932.h"
#include "text/FilePath.h"
#include "text/TextLines.h"

#include <filesystem>
#include <system_error>

namespace morilo::test {

std::string FixturePath(const std::string& name) {
    return std::string(MORILO_FIXTURE_DIR) + "/" + name;
}
std::string BenchDataPath(const std::string& name) {
    return std::string(MORILO_BENCH_DATA_DIR) + "/" + name;
}
std::string SharedBenchPath(const std::string& name) {
    return std::string(MORILO_SHARED_BENCH_DIR) + "/" + name;
}
// README.md stands for the whole folder. The error_code overload makes a failed lookup count as
// missing instead of throwing, and the returned text can serve directly as a skip message.
std::string SharedBenchMissing() {
    std::error_code error;
    if (std::filesystem::is_regular_file(SharedBenchPath("README.md"), error))
        return "";
    return std::string("no shared benchmark data at ") + MORILO_SHARED_BENCH_DIR +
           " (it stands beside a checkout of the project, not in a clone)";
}
std::string DataPath(const std::string& name) {
    return std::string(MORILO_DATA_DIR) + "/" + name;
}
std::string BinPath(const std::string& name) {
    return std::string(MORILO_BIN_DIR) + "/" + name;
}

std::string ShownPath(const std::string& path) {
    return Cp932ToUtf8(Utf8ToCp932(path));
}

// An existing but empty file also gives "", so callers cannot tell it from a missing one.
std::string ReadBytes(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(PathFromString(path), error))
        return "";
    return ReadWholeFile(path);
}

std::unique_ptr<TMoriloCalc> LoadCatalogue(const std::vector<std::string>& lines,
                                           TRecordingLogger& logger, const std::string& fileName) {
    return std::make_unique<TMoriloCalc>(logger, lines, fileName);
}

std::unique_ptr<TMoriloCalc> LoadFixture(const std::string& name, TRecordingLogger& logger) {
    // The calculator gets the bare name, not the full path.
    return LoadCatalogue(ReadTextFileLines(FixturePath(name)), logger, name);
}

// The doubled quotes in MoviePack's price stand for single ones inside a quoted field.
std::vector<std::string> ExampleCatalogueLines() {
    return {
        "; example catalogue",
        "S,100,999,0,\"Alpha Net\",390,Alpha",
        "S,1100,1999,1000,\"Beta Cable\",420,Beta",
        "G,News",
        "C,101,NewsOne,0",
        "C,102,NewsTwo,500",
        "C,1101,NewsOne,0,101",
        "G,Movies",
        "C,201,MovieMax,1200",
        "C,202,MovieClassic,600(NewsPack/400)",
        "C,1201,MovieMax,1100,201",
        "G,Kids",
        "C,1301,Cartoons,300,0",
        "P,NewsPack,700,101,102",
        "P,MoviePack,\"1500(\"\"News Pack\"\"/1300)\",201,202",
        "P,\"News Pack\",900,NewsPack,1101",
        "P,PickThree,2000,*3,101,102,201,202",
        "P,Bundle,2500,NewsPack,MoviePack",
        "P,Basics,0,101,201",
    };
}

// Numbers stay within the ranges of the two S lines up to n = 899, where the last pair is 999 and
// 1999.
std::vector<std::string> TwinCatalogueLines(int n) {
    std::vector<std::string> lines = {"; twins", "S,100,999,0,A,100,A", "S,1100,1999,1000,B,100,B"};
    for (int i = 0; i < n; ++i) {
        const std::string name = "N" + std::to_string(i);
        lines.push_back("C," + std::to_string(101 + i) + "," + name + ",100");
        // For i = 2 this gives "C,1103,N2,100,103", following the line of channel 103 that it
        // links to.
        lines.push_back("C," + std::to_string(1101 + i) + "," + name + ",100," +
                        std::to_string(101 + i));
    }
    return lines;
}

// Must follow the numbering in TwinCatalogueLines; n = 2 gives 101, 1101, 102, 1102.
std::vector<int32_t> TwinChannelNumbers(int n) {
    std::vector<int32_t> numbers;
    for (int i = 0; i < n; ++i) {
        numbers.push_back(101 + i);
        numbers.push_back(1101 + i);
    }
    return numbers;
}

} // namespace morilo::test
