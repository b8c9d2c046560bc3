#include "app/state.h"

namespace velm {

AppState app;
std::uint8_t savedCurveImage[kSavedCurveImageBytes];

void evaluateCurrentDesign() {
    const ModelContext context{&tables, &app.calibration, app.loop.rlcView != 0};
    evaluateCoil(app.design, context, app.results);
}

}  // namespace velm
