// The page's exit paths as control events: pagehide (the page left,
// reloaded or closed) and visibilitychange to hidden (a tab put away, which
// a phone may end without another word) are kSaveNow, delivered at once from
// the page's event, while the program waits (its waits suspend it, so the
// state lock is free then).
#include <emscripten.h>

#include <functional>

#include "platform/browser_platform.h"

namespace velm {
namespace {

class BrowserControlEvents final : public ControlEvents {
public:
    void start(std::function<void(ControlEvent)> handler) override;
    void deliver(ControlEvent event) {
        if (handler_) handler_(event);
    }

private:
    std::function<void(ControlEvent)> handler_;
};

BrowserControlEvents& events() {
    static BrowserControlEvents e;
    return e;
}

}  // namespace
}  // namespace velm

extern "C" EMSCRIPTEN_KEEPALIVE void velm_page_hidden() { velm::events().deliver(velm::ControlEvent::kSaveNow); }

namespace {

EM_JS(void, velm_control_attach, (), {
    const save = function() { if (!Module.velmEnded) Module._velm_page_hidden(); };
    window.addEventListener("pagehide", save);
    document.addEventListener("visibilitychange", function() { if (document.visibilityState === "hidden") save(); });
});

}  // namespace

namespace velm {

void BrowserControlEvents::start(std::function<void(ControlEvent)> handler) {
    handler_ = std::move(handler);
    velm_control_attach();
}

ControlEvents& browserControlEvents() { return events(); }

}  // namespace velm
