/*
 * Asks the user about saving the selection, reports errors in modal boxes and turns exceptions
 * into text for them. Both boxes block in exec() until they are answered, so a caller goes on with
 * the answer in hand. DefaultMessageBoxes hands out one shared instance, built on the first call.
 */
#include "MessageBoxes.h"

#include "DisplayText.h"
#include "Errors.h"

#include <QMessageBox>
#include <QPushButton>
#include <new>

namespace morilo {

TSaveAnswer TQtMessageBoxes::AskSaveSelection(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("確認"),
                    QStringLiteral("チャンネル選択に変更がありました。sel.txt に保存しますか?"),
                    QMessageBox::NoButton, parent);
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
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, parent);
    box.exec();
}

IMessageBoxes& DefaultMessageBoxes() {
    static TQtMessageBoxes boxes;
    return boxes;
}

QString ErrorText(const std::exception& error) {
    // EMoriloError carries Shift-JIS text, so it is converted apart from the other exceptions,
    // whose text is read in the local 8-bit encoding. The test for bad_alloc has to come before
    // that general case to give its own message.
    if (dynamic_cast<const EMoriloError*>(&error) != nullptr) {
        return SjisToDisplay(error.what());
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return QStringLiteral("メモリが不足しています");
    }
    return QString::fromLocal8Bit(error.what());
}

} // namespace morilo
