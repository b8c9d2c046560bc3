// A frequency sweep: one design evaluated at a series of frequencies. Each
// point is evaluated on a copy of the design with its frequency replaced,
// so the design itself is never touched. The points go through
// evaluateCoils, shared among the threads of the context's pool if it has
// one, with the same results bit for bit as one at a time.
#pragma once

#include <cstddef>
#include <span>

#include "design/coil_design.h"
#include "model/coil_model.h"

namespace velm {

enum class SweepEnd {
    kAllPoints,   // every frequency is evaluated
    kFirstError,  // the sweep ends with the first point whose design cannot be built
};

// Evaluates the design at frequenciesMHz[i] into results[i] (results holds
// at least as many entries). Returns the number of points evaluated: all of
// them, or with kFirstError up to and including the first with an error.
std::size_t sweepFrequencies(const CoilDesign& design, const ModelContext& context,
                             std::span<const float> frequenciesMHz, std::span<CoilResults> results,
                             SweepEnd end = SweepEnd::kAllPoints);

}  // namespace velm
