#pragma once
// The file dialogs of the menu: which catalogue to open, where to export the results. They
// are reached through this interface so that tests can answer them; the program uses
// TQtFileDialogs. Paths are the system's bytes, as the core opens files by them.

#include <string>

class QWidget;

namespace morilo {

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // A catalogue file to open, starting in folder; empty when the user cancelled.
    virtual std::string AskCatalogue(QWidget* parent, const std::string& folder) = 0;
    // A file to export the results to, as CSV or JSON by its name; empty when cancelled.
    virtual std::string AskExportFile(QWidget* parent, const std::string& folder) = 0;
};

class TQtFileDialogs final : public IFileDialogs {
public:
    std::string AskCatalogue(QWidget* parent, const std::string& folder) override;
    std::string AskExportFile(QWidget* parent, const std::string& folder) override;
};

// The dialogs the program shows when no other set was given.
IFileDialogs& DefaultFileDialogs();

} // namespace morilo
