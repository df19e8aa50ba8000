/*
 * Keeps a short list of distinct paths, newest first, and stores it as an array in an INI file.
 * The functions that add or remove a path work on a copy and touch no file, so a change lasts only
 * once its result goes to WriteRecentCatalogues. Reading applies the length limit and the
 * uniqueness again.
 */
#include "RecentCatalogues.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace morilo {
namespace {

const QString ListKey = QStringLiteral("recent/catalogues");
const QString PathKey = QStringLiteral("path");

} // namespace

std::vector<std::string> WithRecentCatalogue(std::vector<std::string> list,
                                             const std::string& path) {
    // Removing first makes a known path move rather than repeat: C added to A, B, C gives C, A, B.
    list = WithoutRecentCatalogue(std::move(list), path);
    list.insert(list.begin(), path);
    if (list.size() > RecentCatalogueCount) {
        list.resize(RecentCatalogueCount);
    }
    return list;
}

std::vector<std::string> WithoutRecentCatalogue(std::vector<std::string> list,
                                                const std::string& path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    return list;
}

std::vector<std::string> ReadRecentCatalogues(const QString& settingsPath) {
    std::vector<std::string> list;
    if (!QFileInfo::exists(settingsPath)) {
        return list;
    }
    QSettings settings(settingsPath, QSettings::IniFormat);
    const int count = settings.beginReadArray(ListKey);
    // The limit counts the entries kept, so empty or repeated ones take no place.
    for (int i = 0; i < count && list.size() < RecentCatalogueCount; ++i) {
        settings.setArrayIndex(i);
        const std::string path = settings.value(PathKey).toByteArray().toStdString();
        // A file edited by hand may repeat a path: the first stands.
        if (!path.empty() && std::find(list.begin(), list.end(), path) == list.end()) {
            list.push_back(path);
        }
    }
    settings.endArray();
    return list;
}

bool WriteRecentCatalogues(const QString& settingsPath, const std::vector<std::string>& list) {
    if (!QDir().mkpath(QFileInfo(settingsPath).absolutePath())) {
        return false;
    }
    QSettings settings(settingsPath, QSettings::IniFormat);
    // Without this, a list of two written over one of five would leave the old entries three to
    // five in the file.
    settings.remove(ListKey);
    settings.beginWriteArray(ListKey, static_cast<int>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        settings.setArrayIndex(static_cast<int>(i));
        settings.setValue(PathKey, QByteArray::fromStdString(list[i]));
    }
    settings.endArray();
    // Written out now, so that the status below covers the write itself and not just the changes
    // in memory.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace morilo
