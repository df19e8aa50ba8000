#pragma once
// During a calculation run the main window is disabled and takes no keys. Escape pressed
// while it still has the keyboard (before the progress dialog shows, or after the window
// manager gave the window the focus back) cancels the run all the same, as Escape in the
// dialog does. Watches the application's key events for as long as it lives.

#include <QObject>
#include <functional>

class QWidget;

namespace morilo {

class TRunEscapeFilter final : public QObject {
    Q_OBJECT
public:
    TRunEscapeFilter(QWidget* window, std::function<void()> cancel);
    ~TRunEscapeFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Window;
    std::function<void()> Cancel;
};

} // namespace morilo
