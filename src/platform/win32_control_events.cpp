// Console control events on Windows. The system calls the handler routine on
// a thread it creates for each event, so the program's handler runs there
// as ordinary code: it takes the state lock, saves and ends the process
// before the routine returns. A console being closed, or a session logging
// off or shutting down, grants a few seconds for that (five for a close);
// one save of two small files fits easily.
#include <windows.h>

#include <functional>
#include <utility>

#include "platform/control_events.h"
#include "platform/win32_console.h"

namespace velm {

namespace {

std::function<void(ControlEvent)> controlHandler;

BOOL WINAPI controlRoutine(DWORD type) {
    const auto event = controlEventFor(type);
    if (!event || !controlHandler) return FALSE;
    controlHandler(*event);
    // Only reached when the handler let the program go on: the system's
    // default handling ends the process.
    return FALSE;
}

class Win32ControlEvents final : public ControlEvents {
public:
    void start(std::function<void(ControlEvent)> handler) override {
        if (started_) return;
        started_ = true;
        controlHandler = std::move(handler);
        ::SetConsoleCtrlHandler(controlRoutine, TRUE);
    }

private:
    bool started_ = false;
};

}  // namespace

std::optional<ControlEvent> controlEventFor(unsigned long type) {
    switch (type) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: return ControlEvent::kInterrupt;
        case CTRL_CLOSE_EVENT: return ControlEvent::kHangUp;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: return ControlEvent::kTerminate;
        default: return std::nullopt;
    }
}

ControlEvents& win32ControlEvents() {
    static Win32ControlEvents instance;
    return instance;
}

}  // namespace velm
