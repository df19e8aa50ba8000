#pragma once
// The catalogues the user opened last, newest first, kept with the window's layout in
// "morilo.ini" so that the menu offers them again at the next start. Paths are kept as the
// bytes the system has them, so a folder name in any encoding opens again.

#include <QString>
#include <string>
#include <vector>

namespace morilo {

constexpr size_t RecentCatalogueCount = 5;

// list with path put first: an earlier entry of the same path goes, and past
// RecentCatalogueCount the oldest go.
std::vector<std::string> WithRecentCatalogue(std::vector<std::string> list,
                                             const std::string& path);
// list without path.
std::vector<std::string> WithoutRecentCatalogue(std::vector<std::string> list,
                                                const std::string& path);

// The list kept in the settings file at settingsPath; empty when it holds none.
std::vector<std::string> ReadRecentCatalogues(const QString& settingsPath);
// Keeps list in the file (made with its folder when missing); answers whether it was written.
bool WriteRecentCatalogues(const QString& settingsPath, const std::vector<std::string>& list);

} // namespace morilo
