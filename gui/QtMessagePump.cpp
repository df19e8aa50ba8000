/*
 * Handles the pending Qt events, user input included, then returns.
 */
#include "QtMessagePump.h"

#include <QCoreApplication>

namespace morilo {

void TQtMessagePump::ProcessPendingMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace morilo
