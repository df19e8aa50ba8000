#pragma once
// The application's message pump run once: lets the windows repaint and take input while the
// calculation run is busy on the same thread.

#include "run/RunProgress.h"

namespace morilo {

class TQtMessagePump final : public IMessagePump {
public:
    void ProcessPendingMessages() override;
};

} // namespace morilo
