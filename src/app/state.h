// The program's state: one current design with its results, the calibration
// factors and the settings block. It lives for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>

#include "design/coil_design.h"
#include "design/tables.h"
#include "model/coil_model.h"

namespace velm {

#pragma pack(push, 1)
struct SettingsBlock {
    std::int32_t consolePosition = 0;     // top edge << 16 | left edge (both signed)
    std::int32_t plotWindowPosition = 0;  // packed the same way
    std::int32_t kindAndMode = 0;         // saved curve: plot kind and size code
    std::int32_t lowMHz = 0;              // saved curve: frequency axis start
    std::int32_t highMHz = 0;             // saved curve: frequency axis end
    float minValue = 0;                   // saved curve: smallest plotted value
    float maxValue = 0;                   // saved curve: largest plotted value
    std::int32_t imageLength = 0;         // bytes of the saved picture; 0 = none
    std::uint8_t resultsResolution = 0;   // 0, 1 or 2
    std::uint8_t showSrf = 0;             // 0 Freq/SRF, nonzero SRF in MHz
    std::uint8_t plotScreenMode = 19;     // 12, 16, 19 or 20
    std::uint8_t plotGrid = 0;            // 0, 2 or 5
};
#pragma pack(pop)
static_assert(sizeof(SettingsBlock) == 36);

inline constexpr const char* kVersionText = "4.90";

// One event from the console's wait: a key (keyCode nonzero) or a mouse
// event. Mouse cells are 0-based; screen row = mouseRow + 1.
struct InputEvent {
    std::int32_t keyCode = 0;  // extended keys negative: -72 Up, -80 Down, ...
    std::string keyText;
    std::int32_t leftClick = 0;
    std::int32_t rightClick = 0;
    std::int32_t middleClick = 0;
    std::int32_t wheelStep = 0;  // -1, 0, +1; +1 turns away from the user
    std::int32_t mouseColumn = 0;
    std::int32_t mouseRow = 0;
};

// The main loop's state, initialised at the end of start-up.
struct LoopState {
    std::int32_t currentField = 1;    // parameter receiving typed input
    std::string entryText;            // non-empty while an entry is in progress
    std::int32_t variedField = 0;     // parameter whose digit the wheel varies
    std::int32_t variedDigit = 0;     // from the right end of the value field
    std::int32_t variedWirePart = 0;  // wire line: 0 whole, <0 strand count, >0 strand size
    std::int32_t variationSteps = 0;
    float variationStart = 0;
    std::int32_t rlcView = 0;         // results panel shows the RLC model; read by the model
    std::int32_t rlcViewUsed = 0;     // -1 once rlcView was first switched on
    std::int32_t showFormDetails = 0;
    std::int32_t showMetalDetails = 0;
    std::int8_t optimizeSelected[4] = {0, 0, 0, 0};  // parameters 2 to 5
    std::int32_t historyState = 0;    // undo or redo offered
    // The gauge the wire line last showed in gauge form, unrounded, and
    // whether it was within 0.005 of a whole gauge (-1 true, 0 false); the
    // wheel variation of the wire size steps by them.
    float shownGauge = 0;
    std::int32_t gaugeIsWhole = 0;
};

// The plot window's state between openings (the settings it persists live
// in the settings block).
struct PlotState {
    std::int32_t plotKind = 0;           // 0..2 Q, L, R; 3..5 the RLC model's C, L, R
    std::int32_t page = 0;               // the page the next drawing goes to
    std::int32_t previousSpanWidth = 0;  // MHz, of the previous drawing (wheel repeat rule)
    std::int32_t previousWheel = 0;      // the graphics window's wheel at the last poll
    std::int32_t wheelArmed = -1;        // 0 right after opening: the first wheel reading is ignored
};

// The poll state of the console's event wait, kept between waits.
struct PollState {
    std::int32_t previousWheel = 0;  // wheel position at the last poll
    std::int32_t wheelArmed = -1;    // set to 0 when the plot window opens: its first wheel reading is ignored
};

struct AppState {
    CoilDesign design{};
    // The threads that share batches of evaluations (the optimizer's), made
    // once by the program; none in tests that do not ask for one.
    EvaluationPool* evaluationPool = nullptr;
    CoilResults results{};
    Calibration calibration{};
    SettingsBlock settings{};
    std::int32_t savedCurveState = 0;  // plot window's view of the saved picture
    PlotState plot;
    InputEvent event;
    LoopState loop;
    PollState poll;
};

extern AppState app;

// The saved plot picture stored after the settings block: a 4-byte header
// and one byte per pixel, at most the size of the largest plot window.
inline constexpr std::size_t kSavedCurveImageBytes = 786436;
extern std::uint8_t savedCurveImage[kSavedCurveImageBytes];

// Evaluates the current design into the current results.
void evaluateCurrentDesign();

// The state lock keeps the control thread (Ctrl+C, terminate, hang-up)
// from saving while the main thread changes the design or saves. The main
// thread takes it at start-up and holds it all the time except while it
// waits for input in the operating system; whoever ends the program keeps
// it until the process is gone.
std::mutex& stateLock();
// Take and give up the lock on the thread that holds it between waits,
// which then knows it holds it.
void takeStateLock();
void giveUpStateLock();
bool holdsStateLock();

// Lets go of the state lock for the length of a wait in the operating
// system and takes it back after. Every event wait of the main thread (the
// console's, the plot window's) waits inside one, so that a control event
// can save meanwhile; nothing may change the state inside it. On a thread
// that does not hold the lock (a test driving one part alone) it does nothing.
class StateLockRelease {
public:
    StateLockRelease() : held_(holdsStateLock()) {
        if (held_) giveUpStateLock();
    }
    ~StateLockRelease() {
        // Unwinding from the end of the program (the scenario tests end it
        // by an exception, under the lock): it is held already.
        if (held_ && std::uncaught_exceptions() == exceptions_) takeStateLock();
    }
    StateLockRelease(const StateLockRelease&) = delete;
    StateLockRelease& operator=(const StateLockRelease&) = delete;

private:
    bool held_;
    int exceptions_ = std::uncaught_exceptions();
};

}  // namespace velm
