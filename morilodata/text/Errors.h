#pragma once
// The platform errors that a user can meet. Every message is Shift-JIS bytes, ready to be
// joined with catalogue text; the edges convert it for display.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace morilo {

// Root of every error the core raises. Message() is the whole Shift-JIS message text; what()
// ends at the first NUL byte, which catalogue text inside a message may hold.
class EMoriloError : public std::runtime_error {
public:
    explicit EMoriloError(const std::string& message)
        : std::runtime_error(message), Text(message) {}
    const std::string& Message() const { return Text; }

    // The line of the file being read where the error arose, counted from 1; 0 when the
    // error belongs to no line. It is never part of the message, whose text stays as the
    // window and the run show it; a catalogue check puts it in front.
    int64_t Line() const { return LineNumber; }
    void SetLine(int64_t line) { LineNumber = line; }

private:
    std::string Text;
    int64_t LineNumber = 0;
};

// The whole message of any error: Message() of the core's errors, what() of the others.
std::string ErrorMessage(const std::exception& error);

// "'%s' は整数ではありません": a text that does not convert to an integer.
class EConvertError : public EMoriloError {
public:
    explicit EConvertError(const std::string& text);
};

// "リストのインデックスが範囲を超えています (%d)": a missing field of a catalogue line.
class EListError : public EMoriloError {
public:
    explicit EListError(int64_t index);
};

// "ファイル "%s" は開けません。%s": a file that cannot be opened for reading.
class EFOpenError : public EMoriloError {
public:
    EFOpenError(const std::string& path, const std::string& reason);
};

// "ファイル "%s" を作成できません。%s": a file that cannot be created or written.
class EFCreateError : public EMoriloError {
public:
    EFCreateError(const std::string& path, const std::string& reason);
};

// An internal consistency check that failed (a catalogue that breaks an assumption).
class EAssertionFailed : public EMoriloError {
public:
    explicit EAssertionFailed(const std::string& message) : EMoriloError(message) {}
};

// The system's reason for a failed file operation (strerror of errno) as Shift-JIS: the C
// library's text, in the locale's language, is taken as UTF-8.
std::string SystemErrorReason(int errorNumber);

} // namespace morilo
