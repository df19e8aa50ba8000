/*
 * Gives the window tests their surroundings: scripted message boxes, a temporary data folder, a
 * generated slow catalogue, and functions that read or click the lists. TFormFixture ties them
 * together: Open fills the folder, then Reopen builds a window over it with the fixture's clock
 * and boxes. The list helpers find rows by channel number or service name, so a test need not know
 * the current order. Helpers that assert end only themselves on failure, and the calling test runs
 * on.
 */
#include "GuiTestSupport.h"

#include "CheckListModel.h"
#include "TestSupport.h"
#include "catalogue/Channel.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <numeric>
#include <utility>

namespace morilo::test {

std::string GuiFixturePath(const std::string& name) {
    return std::string(MORILO_GUI_FIXTURE_DIR) + "/" + name;
}

// Uses up one scripted answer per question. An unexpected question fails the test but still gets
// Cancel, so the caller has a valid answer to go on with.
TSaveAnswer TScriptedBoxes::AskSaveSelection(QWidget*) {
    ++Questions;
    if (Answers.empty()) {
        ADD_FAILURE() << "closing question not expected";
        return TSaveAnswer::Cancel;
    }
    const TSaveAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
}

void TScriptedBoxes::ShowError(QWidget*, const QString& text) {
    Errors.push_back(text);
    // The empty entry keeps Details in step with Errors, so one index serves both.
    Details.emplace_back();
}

void TScriptedBoxes::ShowErrorWithDetails(QWidget*, const QString& text, const QString& details) {
    Errors.push_back(text);
    Details.push_back(details);
}

// One object for the whole program, made at the first call. Its errors outlast a test, so a test
// that counts them clears them first.
TScriptedBoxes& ApplicationBoxes() {
    static TScriptedBoxes boxes;
    return boxes;
}

// Named by the caller: the default name would hold the application's (Japanese) name.
TDataFolder::TDataFolder(const QString& prefix)
    : Dir(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX")) {
    if (!Dir.isValid()) {
        // A fatal assertion returns from its function and cannot be used in a constructor, hence
        // the non-fatal failure.
        ADD_FAILURE() << "no temporary folder";
    }
}

std::string TDataFolder::Path() const {
    return Dir.path().toStdString();
}

std::string TDataFolder::FilePath(const std::string& name) const {
    return Path() + "/" + name;
}

// Replaces any earlier content. The file is not opened in text mode, so line ends reach the disk
// exactly as given.
void TDataFolder::Write(const std::string& name, const std::string& bytes) const {
    QFile file(QString::fromStdString(FilePath(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

void TDataFolder::CopyIn(const std::string& source, const std::string& name) const {
    Write(name, ReadBytes(source));
}

std::string TDataFolder::Read(const std::string& name) const {
    return ReadBytes(FilePath(name));
}

bool TDataFolder::Exists(const std::string& name) const {
    return QFile::exists(QString::fromStdString(FilePath(name)));
}

// Needs at least 5 channels: a pack may draw five different ones, and with fewer the last draw
// would have a bound of 0. Every draw advances the same state, so adding, removing or reordering
// one changes the rest of the catalogue.
std::string SlowSearchCatalogue(int channels, int packs) {
    // A fixed linear congruential sequence: the same catalogue with every standard library.
    uint32_t state = 12345;
    // Unsigned arithmetic wraps at 32 bits by definition. The upper half is used because the low
    // bits of such a sequence repeat after short periods.
    const auto draw = [&state](uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    };
    std::string text = "; slow search\r\nS,100,999,0,Alpha,300,A\r\nS,1100,1999,1000,Beta,300,B"
                       "\r\nG,g\r\n";
    for (int i = 0; i < channels; ++i) {
        text += "C," + std::to_string(101 + i) + ",ch" + std::to_string(i) + "," +
                std::to_string(500 + draw(300)) + "\r\n";
    }
    text += "C,1101,ch0,700,101\r\n";
    std::vector<int> order(static_cast<size_t>(channels));
    for (int p = 0; p < packs; ++p) {
        // 2 to 5 different channels, drawn by a partial shuffle.
        std::iota(order.begin(), order.end(), 0);
        const int size = 2 + static_cast<int>(draw(4));
        for (int k = 0; k < size; ++k) {
            // Position k swaps with itself or a later one, so channels already chosen stay put and
            // none comes twice. With 30 channels and k = 1, draw(29) reaches positions 1 to 29.
            std::swap(order[static_cast<size_t>(k)],
                      order[static_cast<size_t>(k) + draw(static_cast<uint32_t>(channels - k))]);
        }
        // A pack costs 200 to 399 per channel against 500 to 799 singly: three channels come to at
        // most 1197 in a pack and at least 1500 apart.
        text += "P,p" + std::to_string(p) + "," + std::to_string((200 + draw(200)) * size);
        for (int k = 0; k < size; ++k) {
            text += "," + std::to_string(101 + order[static_cast<size_t>(k)]);
        }
        text += "\r\n";
    }
    return text;
}

// Pass the same channel count as to SlowSearchCatalogue, so that the numbers from 101 up match its
// channels.
std::string SlowSearchSelection(int channels) {
    std::string text = "1101\r\n";
    for (int i = 0; i < channels; ++i) {
        text += std::to_string(101 + i) + "\r\n";
    }
    return text;
}

QStringList MemoLines(const QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    // Splitting an empty text would give one empty line, not none.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

std::vector<int32_t> ListedChannelNumbers(const TMoriloForm& form) {
    std::vector<int32_t> numbers;
    for (int row = 0; row < form.ChannelModel->RowCount(); ++row) {
        numbers.push_back(form.ChannelModel->Row(row).Channel()->Number);
    }
    return numbers;
}

int ChannelRow(const TMoriloForm& form, int32_t number) {
    for (int row = 0; row < form.ChannelModel->RowCount(); ++row) {
        if (form.ChannelModel->Row(row).Channel()->Number == number) {
            return row;
        }
    }
    return -1;
}

int ServiceRow(const TMoriloForm& form, const QString& name) {
    for (int row = 0; row < form.ServiceModel->RowCount(); ++row) {
        if (form.ServiceModel->Row(row).Cells[0] == name) {
            return row;
        }
    }
    return -1;
}

QStringList ServiceCaptions(const TMoriloForm& form) {
    QStringList captions;
    for (int row = 0; row < form.ServiceModel->RowCount(); ++row) {
        captions.append(form.ServiceModel->Row(row).Cells[0]);
    }
    return captions;
}

// Reads the cell through the model's data, as a view does. An unknown service gives an empty
// string, just as an empty cell would.
QString ServiceCell(const TMoriloForm& form, const QString& name, int column) {
    const int row = ServiceRow(form, name);
    return row < 0 ? QString() : form.ServiceModel->index(row, column).data().toString();
}

// A channel that is not listed also answers false, so false alone does not prove an unticked row.
bool ChannelChecked(const TMoriloForm& form, int32_t number) {
    const int row = ChannelRow(form, number);
    return row >= 0 &&
           form.ChannelModel->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void SetChecked(QTreeView* view, int row, bool checked) {
    QAbstractItemModel* model = view->model();
    ASSERT_TRUE(row >= 0 && row < model->rowCount()) << "row " << row;
    ASSERT_TRUE(model->setData(model->index(row, 0), checked ? Qt::Checked : Qt::Unchecked,
                               Qt::CheckStateRole));
}

void ClickRow(QTreeView* view, int row) {
    const QModelIndex index = view->model()->index(row, 1);
    // Without scrolling, the centre of a row out of view would lie outside the viewport and the
    // click would miss it.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(index).center());
}

void ClickHeader(QTreeView* view, int column) {
    QHeaderView* header = view->header();
    // The viewport position allows for horizontal scrolling, and the middle of the section stays
    // clear of the edges, where a press would start a resize.
    const QPoint point(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                       header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

void TFormFixture::Open(const std::string& catalogue, const std::string* selection) {
    if (!catalogue.empty()) {
        Folder.CopyIn(catalogue, "morilo.txt");
    }
    // A null selection writes no file, while an empty string writes an empty one. Files from an
    // earlier call stay in the folder.
    if (selection != nullptr) {
        Folder.Write("sel.txt", *selection);
    }
    Reopen();
}

void TFormFixture::Reopen() {
    // The old window is destroyed before its successor is built, so two never share the folder.
    // Clock and Boxes are kept, so recorded questions and errors carry over.
    Form.reset();
    // The window keeps its layout in the folder's own configuration folder.
    qputenv("XDG_CONFIG_HOME", QString::fromStdString(Folder.FilePath("config")).toLocal8Bit());
    Form = std::make_unique<TMoriloForm>(Clock, Folder.Path(), Boxes);
    Form->show();
    // Clicks and focus changes need a window that is really on screen, so this waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
}

// Needs an open window. False means that the window refused to close; in either case Form keeps
// the object, so a test can still inspect it.
bool TFormFixture::Close() {
    return Form->close();
}

} // namespace morilo::test
