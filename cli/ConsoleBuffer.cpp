/*
 * Collects the stream's bytes in Pending and hands them to the writer as UTF-16. Single characters
 * and runs both pass through xsputn, and Write decodes for it, for sync and for the destructor.
 */
#include "ConsoleBuffer.h"

#include "text/Cp932.h"
#include "text/Unicode.h"

#include <ostream>

namespace morilo::cli {

namespace {

// Lines stay whole up to this size; a longer run of bytes is written without waiting for its
// line end.
constexpr std::size_t PendingLimit = 4096;

} // namespace

TConsoleBuffer::~TConsoleBuffer() {
    Write(true);
}

TConsoleBuffer::int_type TConsoleBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize TConsoleBuffer::xsputn(const char* data, std::streamsize size) {
    Pending.append(data, static_cast<std::size_t>(size));
    if (Pending.size() >= PendingLimit || Pending.find('\n') != std::string::npos) {
        if (!Write(false)) {
            return 0;
        }
    }
    return size;
}

int TConsoleBuffer::sync() {
    return Write(false) ? 0 : -1;
}

bool TConsoleBuffer::Write(bool all) {
    // With "a" and the first two bytes of a three-byte UTF-8 character pending, cut is 2: one byte
    // goes out, two wait.
    const std::size_t cut = all ? 0 : ShiftJis ? CutCp932Tail(Pending) : CutUtf8Tail(Pending);
    const std::string_view bytes = std::string_view(Pending).substr(0, Pending.size() - cut);
    bool written = true;
    if (!bytes.empty()) {
        written = Writer(Utf8ToUtf16(ShiftJis ? Cp932ToUtf8(bytes) : std::string(bytes)));
    }
    // Bytes the writer refused go too, so a later call does not send them again.
    Pending.erase(0, bytes.size());
    return written;
}

void DeclareShiftJis(std::ostream& stream) {
    if (auto* console = dynamic_cast<TConsoleBuffer*>(stream.rdbuf())) {
        // Bytes written before the switch are UTF-8 and must be decoded as such first.
        console->pubsync();
        console->SetShiftJis(true);
    }
}

} // namespace morilo::cli
