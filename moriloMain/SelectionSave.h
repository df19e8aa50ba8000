#pragma once
// Writing the selection file: all or nothing. The text goes to a temporary file in the same
// folder, which replaces the old file only once every byte has been written and flushed.

#include "NamedPath.h"

#include <string>

namespace morilo {

// Raises EFCreateError (the file's name and the system's reason) when the file cannot be
// written; the old file is then left exactly as it was.
void SaveSelectionText(const TNamedPath& file, const std::string& text);

} // namespace morilo
