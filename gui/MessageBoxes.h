#pragma once
// The two message boxes that the window can show: the closing question and the error box.
// They are reached through this interface so that tests can answer them; the program uses
// TQtMessageBoxes.

#include <QString>
#include <exception>

class QWidget;

namespace morilo {

enum class TSaveAnswer { Yes, No, Cancel };

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // "チャンネル選択に変更がありました。sel.txt に保存しますか?" with Yes, No and Cancel.
    virtual TSaveAnswer AskSaveSelection(QWidget* parent) = 0;
    // An error box with an error icon, captioned with the application's title.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    // The same box with details the user can unfold: where in which file the error arose.
    virtual void ShowErrorWithDetails(QWidget* parent, const QString& text,
                                      const QString& details) = 0;
};

class TQtMessageBoxes final : public IMessageBoxes {
public:
    TSaveAnswer AskSaveSelection(QWidget* parent) override;
    void ShowError(QWidget* parent, const QString& text) override;
    void ShowErrorWithDetails(QWidget* parent, const QString& text,
                              const QString& details) override;
};

// The boxes the program shows when no other set was given.
IMessageBoxes& DefaultMessageBoxes();

// The text of an error for the error box: the core's messages are Shift-JIS bytes.
QString ErrorText(const std::exception& error);

} // namespace morilo
