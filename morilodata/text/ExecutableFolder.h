#pragma once
// The folder of the running executable: the one platform-specific seam of the core.

#include <string>

namespace morilo {

// The folder path without a trailing separator; "." when it cannot be determined.
std::string ExecutableFolder();

// folder + separator + name.
std::string JoinPath(const std::string& folder, const std::string& name);

} // namespace morilo
