// The program's state: the design with its results and bounds, the tables
// and calibration it is evaluated with, the settings block and the saved
// plot picture, the main loop's state, the undo history, the optimizer's
// random generator, the plot window's state between openings and the
// evaluation threads it may use. The program makes one and passes it by
// reference; a test makes a fresh one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "design/coil_design.h"
#include "design/settings_block.h"
#include "design/tables.h"
#include "model/coil_model.h"
#include "optimize/history.h"
#include "optimize/optimizer.h"
#include "optimize/random_generator.h"
#include "platform/input_events.h"

namespace velm {

// One event from an event wait: a key (keyCode nonzero) or a mouse event.
// Mouse cells are 0-based; screen row = mouseRow + 1.
struct InputEvent {
    std::int32_t keyCode = 0;  // extended keys negative: -72 Up, -80 Down, ...
    std::string keyText;
    bool leftClick = false;
    bool rightClick = false;
    bool middleClick = false;
    std::int32_t wheelStep = 0;  // -1, 0, +1; +1 turns away from the user
    std::int32_t mouseColumn = 0;
    std::int32_t mouseRow = 0;
};

// What a click on the top row leaves there: nothing after the plot window
// was shown, else why none could be opened (the notice stays until the next
// click there or a help page).
enum class PlotNotice {
    kNone,
    kNoDisplay,         // no graphics display, and no terminal that shows pictures
    kTerminalTooSmall,  // a terminal that shows pictures, too small for the smallest
};

// The main loop's state, as start-up leaves it.
struct LoopState {
    std::int32_t currentField = kFrequency;  // parameter receiving typed input
    std::string entryText;                   // non-empty while an entry is in progress
    std::int32_t variedField = 0;            // parameter whose digit the wheel varies; 0 none
    std::int32_t variedDigit = 0;            // from the right end of the value field
    std::int32_t variedWirePart = 0;         // wire line: 0 whole, <0 strand count, >0 strand size
    std::int32_t variationSteps = 0;
    float variationStart = 0;
    // Whether the wire line's gauge was within 0.005 of a whole gauge when
    // its variation began: the line keeps that form, and the wheel steps by
    // whole gauges or by hundredths, until the variation ends.
    bool variedGaugeWhole = false;
    bool rlcView = false;      // results panel shows the RLC model; read by the model
    bool rlcViewUsed = false;  // the RLC view was switched on once this run
    bool showFormDetails = false;
    bool showMetalDetails = false;
    OptimizerSelection optimizeSelected{};  // parameters 2 to 5 marked for the optimizer
    PlotNotice plotNotice = PlotNotice::kNone;  // why the last top-row click opened no plot window
};

// What the plot window plots: Q, L and R of the coil, or the RLC model's C,
// L and R. The order is the one of the saved curve's record.
enum class PlotKind : std::int32_t {
    kQuality,
    kInductance,
    kResistance,
    kModelCapacitance,
    kModelInductance,
    kModelResistance,
};
inline constexpr int kPlotKinds = 6;
inline int plotKindIndex(PlotKind kind) { return static_cast<int>(kind); }
inline PlotKind plotKindAt(int index) { return static_cast<PlotKind>(index); }
inline bool isModelKind(PlotKind kind) { return plotKindIndex(kind) > 2; }

// The plot window's view of the saved picture.
enum class SavedCurveState {
    kNone,      // nothing saved
    kSaved,     // saved, the window shows the live plot
    kRecalled,  // the window shows the saved picture alone
    kOverlaid,  // the window shows the live curve over the saved picture
};
// Recalled and overlaid are views of the saved picture; an opening of the
// window, or the next plot kind, goes back to the live plot.
inline bool viewsSavedCurve(SavedCurveState s) {
    return s == SavedCurveState::kRecalled || s == SavedCurveState::kOverlaid;
}

// The plot window's state between openings (the settings it persists live
// in the settings block).
struct PlotState {
    PlotKind kind = PlotKind::kQuality;
    std::int32_t page = 0;               // the page the next drawing goes to
    std::int32_t previousSpanWidth = 0;  // MHz, of the previous drawing (wheel repeat rule)
    InputEdges edges;                    // the window's presses and wheel
};

// Shown by the console on its top row when the plot window cannot be opened.
inline constexpr const char* kNoDisplayNotice = "No graphics display available";
// Shown there when the terminal, with no graphics display, shows pictures
// but has no room for the smallest plot window (512 x 384).
inline constexpr const char* kTerminalTooSmallNotice = "Terminal too small for the plot";

// The saved plot picture stored after the settings block: a 4-byte header
// and one byte per pixel, at most the size of the largest plot window.
inline constexpr std::size_t kSavedCurveImageBytes = 786436;

// Storage for the saved picture, all zeros to begin with. Its pages come
// from the system untouched until written, so that a run which never
// reads or saves a picture (batch mode) does not pay for clearing them.
class PictureStorage {
public:
    PictureStorage() : bytes_(static_cast<std::uint8_t*>(std::calloc(kSavedCurveImageBytes, 1))) {
        if (bytes_ == nullptr) throw std::bad_alloc();
    }
    PictureStorage(const PictureStorage& other) : PictureStorage() {
        std::memcpy(bytes_, other.bytes_, kSavedCurveImageBytes);
    }
    PictureStorage& operator=(const PictureStorage& other) {
        if (this != &other) std::memcpy(bytes_, other.bytes_, kSavedCurveImageBytes);
        return *this;
    }
    PictureStorage(PictureStorage&& other) noexcept : bytes_(std::exchange(other.bytes_, nullptr)) {}
    PictureStorage& operator=(PictureStorage&& other) noexcept {
        std::swap(bytes_, other.bytes_);
        return *this;
    }
    ~PictureStorage() { std::free(bytes_); }

    std::uint8_t* data() { return bytes_; }
    const std::uint8_t* data() const { return bytes_; }
    static constexpr std::size_t size() { return kSavedCurveImageBytes; }
    std::uint8_t* begin() { return bytes_; }
    std::uint8_t* end() { return bytes_ + kSavedCurveImageBytes; }

private:
    std::uint8_t* bytes_;
};

struct AppState {
    Tables tables;
    Calibration calibration;
    alignas(4) CoilDesign design{};  // the packed record's floats on their natural alignment
    CoilResults results{};
    ParameterBounds bounds;
    SettingsBlock settings{};
    SavedCurveState savedCurveState = SavedCurveState::kNone;
    PictureStorage savedCurveImage;
    PlotState plot;
    InputEvent event;
    LoopState loop;
    InputEdges poll;  // the console mouse's presses and wheel
    // A console key read past a run of one navigation key (event_wait.cpp):
    // the next wait's key.
    std::string keyAhead;
    History history;
    RandomGenerator random;
    // The threads that share a batch of evaluations (the optimizer's search
    // drawn ahead, the plot's sweep): made once by main, which owns them;
    // none in tests that do not ask for them, and evaluations run on the
    // calling thread.
    EvaluationPool* evaluationPool = nullptr;
};

// What the model reads besides the design, with the pool for batches.
inline ModelContext modelContext(const AppState& state) {
    return ModelContext{&state.tables, &state.calibration, state.loop.rlcView, nullptr, state.evaluationPool};
}

// Evaluates the design in the state into its results.
inline void evaluateState(AppState& state) { evaluateCoil(state.design, modelContext(state), state.results); }

}  // namespace velm
