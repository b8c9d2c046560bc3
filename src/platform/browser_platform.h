// The browser's backends (the page built with emscripten): the screen drawn
// into the page's canvas, keys and mouse from the page's events, the plot
// window as a second canvas, the files in the page's localStorage and the
// page's exit paths as control events. The page supplies the elements by
// id (web/velm.html: screen, screen-text, plot, plot-box); their JavaScript
// lives in the backends' files.
#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <optional>
#include <string_view>

#include "platform/control_events.h"
#include "platform/files.h"
#include "platform/graphics_window.h"
#include "platform/terminal.h"
#include "platform/window_input.h"

namespace velm {

std::unique_ptr<Terminal> makeBrowserTerminal();
GraphicsWindow& browserGraphicsWindow();
// The files by name in localStorage, each file one item: the directory part
// of a path is dropped ("/velm/last.vm" is the item "velm:last.vm"), and a
// file is written by one setItem, which the browser does whole or not at all.
FileSystem& browserFileSystem();
// pagehide and visibilitychange (hidden) are kSaveNow: the page may be gone
// without another word.
ControlEvents& browserControlEvents();

// The key of a KeyboardEvent's key name that is not a character ("Enter",
// "ArrowUp", "F5"), in the one vocabulary of the plot window's keys;
// nullopt for names the program does not read.
std::optional<WindowKey> browserNamedKey(std::string_view name);

// The seed that the page's address gives (?seed=N), which makes every
// optimizer run repeat (the tests compare the page with the native
// program); nullopt: none.
std::optional<std::uint64_t> browserAddressSeed();

}  // namespace velm

namespace velm {

// What the page's own controls ask of the running program (a request word
// and numbers; the answer is bytes, or refused with a message), called from
// the page's JavaScript as Module.velmRequest(word, numbers) while the
// program waits. The entry hands the handler over once the program runs.
struct PageAnswer {
    bool ok = false;
    std::string bytes;  // the file, or the message when refused
};
using PageRequestHandler = std::function<PageAnswer(std::string_view request, std::span<const double> numbers)>;
void setPageRequestHandler(PageRequestHandler handler);

}  // namespace velm
