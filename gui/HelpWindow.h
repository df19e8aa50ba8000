#pragma once
// "使い方" (F1): the user guide, shown by the program itself from its Markdown file, so that
// it opens the same on every desktop, with or without a browser or a Markdown viewer.

#include <QTextBrowser>
#include <string>
#include <vector>

namespace morilo {

// Where the user guide may be, in the order looked at: the installed one
// (share/doc/morilo/ beside the program's bin/), then the one beside the program (a build
// or an unpacked folder).
std::vector<std::string> UserGuideCandidates(const std::string& programFolder);
// The first candidate that exists, or empty.
std::string FindUserGuide(const std::string& programFolder);

class THelpWindow final : public QTextBrowser {
    Q_OBJECT
public:
    // A window of its own showing the guide at path (with the pictures beside it).
    explicit THelpWindow(const std::string& path, QWidget* parent = nullptr);
};

} // namespace morilo
