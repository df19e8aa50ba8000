#pragma once
// Helpers of the window tests: a data folder of their own, message boxes that answer as the
// test says, a clock the test sets, and access to the rows of the real list widgets.

#include "CheckListModel.h"
#include "MessageBoxes.h"
#include "MoriloForm.h"
#include "run/Clock.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPlainTextEdit;
class QTreeView;

namespace morilo::test {

// The catalogue files of the window tests.
std::string GuiFixturePath(const std::string& name);

class TScriptedBoxes final : public IMessageBoxes {
public:
    TSaveAnswer AskSaveSelection(QWidget* parent) override;
    void ShowError(QWidget* parent, const QString& text) override;
    void ShowErrorWithDetails(QWidget* parent, const QString& text,
                              const QString& details) override;

    std::deque<TSaveAnswer> Answers; // the answers to the closing questions, in turn
    int Questions = 0;
    std::vector<QString> Errors;
    std::vector<QString> Details; // one per error, empty for a box without details
};

class TFakeClock final : public IClock {
public:
    uint32_t Milliseconds() override { return Source(); }
    std::function<uint32_t()> Source = [] { return 0u; };
};

// The boxes of the test program's application object (errors escaping event handlers).
TScriptedBoxes& ApplicationBoxes();

// A temporary folder for "morilo.txt" and "sel.txt", its name starting with prefix.
class TDataFolder {
public:
    explicit TDataFolder(const QString& prefix = QStringLiteral("morilo-gui"));
    std::string Path() const;
    std::string FilePath(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;
    void CopyIn(const std::string& source, const std::string& name) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    QTemporaryDir Dir;
};

// A catalogue whose search takes seconds in each of its two variants (about six on one core
// with 30 channels and 50 packs, a tenth of a second with 20 and 40): one service whose
// channels are each priced singly and sold in packs of 2 to 5 channels drawn from a fixed
// sequence, its first channel twinned in a second service. SlowSearchSelection wants every
// channel, which makes the two variants.
std::string SlowSearchCatalogue(int channels, int packs);
std::string SlowSearchSelection(int channels);

// The lines of a memo as the user sees them.
QStringList MemoLines(const QPlainTextEdit* memo);

// The catalogue numbers of the channel list's rows, top to bottom.
std::vector<int32_t> ListedChannelNumbers(const TMoriloForm& form);
// The row of the channel list that shows the channel with that catalogue number, or -1.
int ChannelRow(const TMoriloForm& form, int32_t number);
// The row of the service list whose caption is name, or -1.
int ServiceRow(const TMoriloForm& form, const QString& name);
QStringList ServiceCaptions(const TMoriloForm& form);
QString ServiceCell(const TMoriloForm& form, const QString& name, int column);
bool ChannelChecked(const TMoriloForm& form, int32_t number);

// Ticks or unticks a row's check box through the view's model, as a click on the box does.
void SetChecked(QTreeView* view, int row, bool checked);
// A mouse click on a row's text (not its check box): selects the row.
void ClickRow(QTreeView* view, int row);
// A mouse click on the header of a column.
void ClickHeader(QTreeView* view, int column);

// The window over a folder of its own, shown on the offscreen platform.
class TFormFixture {
public:
    TFormFixture() = default;
    explicit TFormFixture(const QString& folderPrefix) : Folder(folderPrefix) {}

    // catalogue: a file to copy in as "morilo.txt", or empty for none. selection: the bytes
    // of "sel.txt", or none.
    void Open(const std::string& catalogue, const std::string* selection = nullptr);
    void Reopen(); // a new window over the same folder
    // Closes the window as its close box does; answers whether it closed.
    bool Close();

    TDataFolder Folder;
    TScriptedBoxes Boxes;
    TFakeClock Clock;
    std::unique_ptr<TMoriloForm> Form;
};

} // namespace morilo::test
