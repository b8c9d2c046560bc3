// evaluateCoil on arbitrary 39-byte designs: it returns, the error code is 0
// to 5, and a valid result is finite and inductive at the lead ends.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "design/coil_design.h"
#include "model/coil_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const velm::Tables tables = [] {
        velm::Tables t;
        velm::buildTables(t);
        velm::padTableNames(t);
        return t;
    }();
    static const velm::Calibration cal;
    const velm::CoilDesign design = velm::designFromBytes(data, size);
    for (bool rlcView : {false, true}) {
        velm::CoilResults r{};
        velm::evaluateCoil(design, velm::ModelContext{&tables, &cal, rlcView}, r);
        if (r.errorCode < 0 || r.errorCode > 5) std::abort();
        if (r.errorCode == 0) {
            if (!std::isfinite(r.inputImpedance.re) || !std::isfinite(r.inputImpedance.im)) std::abort();
            if (!(r.inputImpedance.im > 0.0f)) std::abort();
            (void)velm::formLossPercent(design, r);
            (void)velm::leadLossPercent(design, r);
            (void)velm::wireLength(design, r);
        }
    }
    return 0;
}
