/*
 * Turns the open catalogue's path and contents into strings for the title and status bar; each
 * function only reads its argument and returns new text.
 */
#include "CatalogueSummary.h"

#include "DisplayText.h"
#include "catalogue/MoriloCalc.h"
#include "catalogue/Service.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cstdint>

namespace morilo {
namespace {

QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

QString WindowTitleFor(const std::string& cataloguePath) {
    if (cataloguePath.empty()) {
        return ApplicationTitle() + QStringLiteral("[*]");
    }
    // Qt takes "[*]" for the place of the mark; one in the name stays text when doubled.
    QString name = QFileInfo(PathText(cataloguePath)).fileName();
    // A file a[*].txt becomes a[*][*].txt, which Qt shows as a[*].txt. This must come before the
    // last "[*]" is appended, as that one has to stay single to hold the mark.
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return ApplicationTitle() + QStringLiteral(" — ") + name + QStringLiteral("[*]");
}

QString CatalogueCountsText(const TMoriloCalc& calc) {
    // Added up service by service; an empty catalogue gives 0.
    int64_t channels = 0;
    for (int32_t i = 0; i < calc.ServiceCount(); ++i) {
        channels += calc.GetService(i)->ChannelCount();
    }
    return QStringLiteral("サービス %1、チャンネル %2、パック %3")
        .arg(calc.ServiceCount())
        .arg(channels)
        .arg(calc.PackCount());
}

QString SelectionPlaceText(const std::string& selectionPath) {
    return QStringLiteral("選択の保存先: ") + PathText(selectionPath);
}

} // namespace morilo
