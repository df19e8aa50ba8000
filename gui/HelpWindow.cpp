/*
 * Looks for the user guide in fixed places relative to the program's folder and shows it in a
 * window that deletes itself when closed. FindUserGuide tries the candidates in order, and the
 * path it returns is meant for THelpWindow's constructor, so the caller has to deal with an empty
 * one first.
 */
#include "HelpWindow.h"

#include "DisplayText.h"
#include "text/ExecutableFolder.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>

namespace morilo {

std::vector<std::string> UserGuideCandidates(const std::string& programFolder) {
    return {JoinPath(programFolder, "../share/doc/morilo/user-guide.md"),
            JoinPath(programFolder, "user-guide.md")};
}

std::string FindUserGuide(const std::string& programFolder) {
    for (const std::string& path : UserGuideCandidates(programFolder)) {
        // A folder of that name does not count.
        if (QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).isFile()) {
            return path;
        }
    }
    return {};
}

THelpWindow::THelpWindow(const std::string& path, QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("使い方 — ") + ApplicationTitle());
    resize(800, 640);
    // Web addresses go to the browser; the guide's links to its sibling pages open here.
    setOpenExternalLinks(true);
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(path)));
    setSearchPaths({file.absolutePath()});
    // Naming the type keeps QTextBrowser from guessing it by the file's suffix.
    setSource(QUrl::fromLocalFile(file.absoluteFilePath()), QTextDocument::MarkdownResource);
}

} // namespace morilo
