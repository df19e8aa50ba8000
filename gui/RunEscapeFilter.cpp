/*
 * Filters the events of the whole application object and turns a plain Escape meant for one window
 * into a call of Cancel.
 */
#include "RunEscapeFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace morilo {

TRunEscapeFilter::TRunEscapeFilter(QWidget* window, std::function<void()> cancel)
    : Window(window), Cancel(std::move(cancel)) {
    QCoreApplication::instance()->installEventFilter(this);
}

TRunEscapeFilter::~TRunEscapeFilter() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TRunEscapeFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        // The keypad flag is masked out, but Shift+Escape passes on. A child widget counts too,
        // through window(); receivers that are not widgets are left alone.
        if (key->key() == Qt::Key_Escape &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && widget != nullptr &&
            widget->window() == Window) {
            Cancel();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace morilo
