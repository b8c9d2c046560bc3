// The model's pass over several designs at once, one per vector lane, with
// the results of evaluateCoil for each, bit for bit. Internal to the model:
// evaluateCoils is the entry point.
#pragma once

#include <cstddef>

#include "model/coil_model.h"

namespace velm {

// Whether two designs may share one pass of the lanes: they differ at most
// in frequency, turns, wire diameter, coil diameter and coil length (what a
// search or a sweep varies); every choice that picks a branch of the pass
// is the same.
bool shareLanes(const CoilDesign& a, const CoilDesign& b);

// Evaluates designs[0 .. kModelLanes) into results[0 .. kModelLanes), each as
// evaluateCoil would; the designs must share the lanes with the first. No
// trace is written.
void evaluateLanes(const CoilDesign* designs, const ModelContext& context, CoilResults* results);

}  // namespace velm
