// The real console: a terminal driven through ncursesw. One object is the
// text screen, the console input and the console window, since a terminal
// carries all three over the same connection.
//
// open() and close() are mirrors: close() undoes exactly what open() did
// (mouse tracking, the window title, the hidden cursor, the alternate
// screen, the terminal modes). A crash signal after open() restores the
// terminal the same way before the signal takes its course.
#pragma once

#include <memory>

#include "platform/console_input.h"
#include "platform/console_window.h"
#include "platform/terminal_graphics.h"
#include "platform/text_screen.h"

namespace velm {

class Terminal : public TextScreen, public ConsoleInput, public ConsoleWindow {
public:
    // False when standard input and output are not a terminal or the
    // terminal cannot be set up; nothing is changed then.
    virtual bool open() = 0;
    virtual void close() = 0;
    // Called from any thread: the terminal's size changed, or the user
    // asked to suspend the program. Handled on the thread that reads input.
    virtual void notifyResize() = 0;
    virtual void notifySuspend() = 0;
    // The terminal's picture side; nullptr for a terminal that cannot show
    // pictures.
    virtual TerminalGraphics* graphics() { return nullptr; }
};

std::unique_ptr<Terminal> makeCursesTerminal();

}  // namespace velm
