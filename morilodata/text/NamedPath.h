#pragma once
// A file to open and the text that names it in messages. The messages are Shift-JIS, so a
// caller whose paths are in another encoding (UTF-8 on Linux) gives their Shift-JIS form as
// the name; a path given alone names itself.

#include <string>
#include <utility>

namespace morilo {

struct TNamedPath {
    // Implicit: every plain path is a named path that names itself.
    TNamedPath(std::string path) : Path(path), Name(std::move(path)) {}
    TNamedPath(const char* path) : TNamedPath(std::string(path)) {}
    TNamedPath(std::string path, std::string name) : Path(std::move(path)), Name(std::move(name)) {}

    std::string Path; // what is opened
    std::string Name; // what messages say; never opened
};

} // namespace morilo
