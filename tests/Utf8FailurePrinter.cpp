/*
 * Wraps GoogleTest's default result printer in a listener that passes events on and converts
 * failure messages on the way. PrintFailuresInUtf8 takes the printer out of the listener list and
 * puts the wrapper in its place. From then on a failure's text goes through IsUtf8, and only a
 * text that fails this test is treated as code page 932 and converted.
 */
#include "Utf8FailurePrinter.h"

#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace morilo::test {

namespace {

// Checks the lead bytes and the number of continuation bytes after each. Empty and plain ASCII
// texts pass, so they are printed untouched. The Shift-JIS bytes 82 A0 fail at once, because 82
// cannot be a lead byte.
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80                   ? 1
                              : lead >= 0xC2 && lead < 0xE0 ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
        // The length test must come first: it keeps the loop below from reading past the end.
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// The default printer, given every failure's text in UTF-8.
class TUtf8Printer final : public ::testing::EmptyTestEventListener {
public:
    // Takes ownership of inner, which must no longer belong to GoogleTest's list, or it would be
    // deleted twice.
    explicit TUtf8Printer(::testing::TestEventListener* inner) : Inner(inner) {}
    // The base class ignores events, so each forward like this one is what keeps the usual output
    // appearing.
    void OnTestProgramStart(const ::testing::UnitTest& u) override { Inner->OnTestProgramStart(u); }
    void OnTestIterationStart(const ::testing::UnitTest& u, int i) override {
        Inner->OnTestIterationStart(u, i);
    }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest& u) override {
        Inner->OnEnvironmentsSetUpStart(u);
    }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& u) override {
        Inner->OnEnvironmentsSetUpEnd(u);
    }
    void OnTestSuiteStart(const ::testing::TestSuite& s) override { Inner->OnTestSuiteStart(s); }
    void OnTestStart(const ::testing::TestInfo& t) override { Inner->OnTestStart(t); }
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        const std::string message = result.message();
        if (IsUtf8(message)) {
            Inner->OnTestPartResult(result);
            return;
        }
        // A result's message cannot be changed, so a new one is built with the same type, file and
        // line. The converted string lives until this whole call ends.
        Inner->OnTestPartResult(::testing::TestPartResult(
            result.type(), result.file_name(), result.line_number(), Cp932ToUtf8(message).c_str()));
    }
    void OnTestEnd(const ::testing::TestInfo& t) override { Inner->OnTestEnd(t); }
    void OnTestSuiteEnd(const ::testing::TestSuite& s) override { Inner->OnTestSuiteEnd(s); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest& u) override {
        Inner->OnEnvironmentsTearDownStart(u);
    }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& u) override {
        Inner->OnEnvironmentsTearDownEnd(u);
    }
    void OnTestIterationEnd(const ::testing::UnitTest& u, int i) override {
        Inner->OnTestIterationEnd(u, i);
    }
    void OnTestProgramEnd(const ::testing::UnitTest& u) override { Inner->OnTestProgramEnd(u); }

private:
    std::unique_ptr<::testing::TestEventListener> Inner;
};

} // namespace

void PrintFailuresInUtf8() {
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.default_result_printer();
    // There is no default printer once it has been released, so a second call changes nothing.
    if (printer == nullptr)
        return;
    // Release hands the printer over without deleting it; left in the list, it would print
    // everything a second time. Append then makes the list the owner of the wrapper.
    listeners.Release(printer);
    listeners.Append(new TUtf8Printer(printer));
}

} // namespace morilo::test
