#pragma once
// Names of parameterised test cases, made from each case's own description: the name stays the
// same from build to build (GoogleTest would otherwise print the case's bytes, pointers
// included), and `ctest -R` and the test history can pick a case by what it tests.

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace morilo::test {

// The letters and digits of a description; every run of other bytes (blanks, punctuation,
// UTF-8 sequences) becomes one '_', none at either end. GoogleTest refuses a name twice, so
// two cases with the same name fail at start-up.
inline std::string CaseName(std::string_view description) {
    std::string name;
    bool gap = false;
    for (const char c : description) {
        const bool keep =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!keep) {
            gap = !name.empty();
            continue;
        }
        if (gap) {
            name += '_';
            gap = false;
        }
        name += c;
    }
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for cases that describe themselves in `What`.
struct TNameByWhat {
    template <class TCase>
    std::string operator()(const ::testing::TestParamInfo<TCase>& info) const {
        return CaseName(info.param.What);
    }
};

} // namespace morilo::test
