// The core and morilo-cli tests' entry: GoogleTest's own, with failures printed in UTF-8.

#include "Utf8FailurePrinter.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    morilo::test::PrintFailuresInUtf8();
    return RUN_ALL_TESTS();
}
