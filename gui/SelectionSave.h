#pragma once
// Writing the selection file: all or nothing. The text goes to a temporary file in the same
// folder, which replaces the old file only once every byte has been written and flushed, and
// the folder is synced after the rename. The path is used as the bytes it is (a folder name
// that is not UTF-8 saves like any other); the new file keeps the old one's permission bits,
// and its owner and group where the process may set them; a symbolic link stays a link whose
// target is replaced; a missing folder is made for the user. Temporary files that killed
// saves left in the folder are removed once they are a minute old. Refused, with the old file
// untouched: a link loop, a link to or a file that is not a regular file, a read-only file, a
// file with further hard links, and a file of another user that the new file cannot be given.

#include "text/NamedPath.h"

#include <string>

namespace morilo {

// Raises EFCreateError (the file's name and the system's reason) when the file cannot be
// written; the old file is then left exactly as it was.
void SaveSelectionText(const TNamedPath& file, const std::string& text);

// A write past the file-size limit (ulimit -f) would end the program with SIGXFSZ and lose
// the ticks; ignored, it fails with EFBIG and the save reports it like any other failure.
void IgnoreFileSizeSignal();

} // namespace morilo
