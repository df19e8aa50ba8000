#pragma once
// A stream buffer for a text console that takes characters, not bytes (the Windows console,
// which shows UTF-16 whatever its code page). The bytes written are UTF-8, or Shift-JIS once
// declared so; they reach the writer as UTF-16, a character cut between two writes whole at
// the later one.

#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

namespace morilo::cli {

class TConsoleBuffer : public std::streambuf {
public:
    // Writes the whole text; false when the console refuses it.
    using TWriter = std::function<bool(std::u16string_view)>;

    explicit TConsoleBuffer(TWriter writer) : Writer(std::move(writer)) {}
    // Writes what is left, a cut character as U+FFFD.
    ~TConsoleBuffer() override;

    void SetShiftJis(bool shiftJis) { ShiftJis = shiftJis; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    // Writes the pending bytes but a cut character at their end, or all of them.
    bool Write(bool all);

    TWriter Writer;
    bool ShiftJis = false;
    std::string Pending;
};

// Declares the bytes that go to the stream from now on Shift-JIS, when a console buffer
// stands behind it; other streams take bytes as they are.
void DeclareShiftJis(std::ostream& stream);

} // namespace morilo::cli
