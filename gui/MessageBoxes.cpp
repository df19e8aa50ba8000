#include "MessageBoxes.h"

#include "DisplayText.h"
#include "text/Errors.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <new>

namespace morilo {

namespace {

// Yes, No, Cancel from left to right on every desktop (some put Cancel first).
class TWindowsButtonOrder final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonLayout) {
            return QDialogButtonBox::WinLayout;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TSaveAnswer TQtMessageBoxes::AskSaveSelection(QWidget*) {
    TWindowsButtonOrder buttonOrder;
    // Centred on the screen, not on the window.
    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"),
                    QStringLiteral("チャンネル選択に変更がありました。sel.txt に保存しますか?"),
                    QMessageBox::NoButton, nullptr);
    box.setTextFormat(Qt::PlainText);
    // The box's own style does not reach its button row.
    if (auto* buttonRow = box.findChild<QDialogButtonBox*>()) {
        buttonRow->setStyle(&buttonOrder);
    }
    // Captions of their own, so that the box reads the same whatever Qt translations exist.
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Escape and the title bar's close box both answer Cancel.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) {
        return TSaveAnswer::Yes;
    }
    if (box.clickedButton() == no) {
        return TSaveAnswer::No;
    }
    return TSaveAnswer::Cancel;
}

void TQtMessageBoxes::ShowError(QWidget* parent, const QString& text) {
    ShowErrorWithDetails(parent, text, {});
}

void TQtMessageBoxes::ShowErrorWithDetails(QWidget* parent, const QString& text,
                                           const QString& details) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, parent);
    // The text may quote the catalogue: never markup. The details are plain text anyway.
    box.setTextFormat(Qt::PlainText);
    box.setDetailedText(details);
    box.exec();
}

IMessageBoxes& DefaultMessageBoxes() {
    static TQtMessageBoxes boxes;
    return boxes;
}

QString ErrorText(const std::exception& error) {
    if (const auto* own = dynamic_cast<const EMoriloError*>(&error)) {
        return SjisToDisplay(own->Message()); // what() would end at a NUL byte
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return QStringLiteral("メモリが不足しています");
    }
    return QString::fromLocal8Bit(error.what());
}

} // namespace morilo
