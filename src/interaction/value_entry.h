// Typed values: what an entry accepts, where its characters are echoed, and
// the grammar by which Enter turns the typed text into a design value.
//
// The grammar on top of plain numbers:
//   I2      inside diameter: the wire's outer diameter is added (coil
//           dimensions run from wire centre to wire centre)
//   O4      outside diameter or overall length: the outer diameter is taken off
//   3/4, 1-3/4      fractions and mixed numbers
//   00, 000, 0000   gauges 2/0, 3/0 and 4/0 (gauge -1, -2, -3); also 2/0, 3/0
//   330/46  Litz wire: 330 strands of gauge 46 (or of a diameter in diameter
//           mode); /44 changes the strand size only, 500/ the count only
//   1/16    in diameter mode: a solid wire of 1/16 inch (or millimetre)
// Turns are typed as a count, or per inch or centimetre in turns-per-length
// mode. Every value is clamped to its parameter's bounds.
#pragma once

#include <string_view>

#include "console/layout.h"
#include "state/app_state.h"

namespace velm {

// The number at the start of a text: an optional sign, digits, an optional
// point and more digits, up to the first other character. No digits read as 0.
double leadingNumber(std::string_view text);

// Commits state.loop.entryText to parameter state.loop.currentField and
// clears the entry. Uses the wire's outer diameter of the last evaluation
// for the I and O prefixes. An entry the grammar rejects changes nothing.
// The caller evaluates the design and redraws.
void commitEntry(AppState& state);

}  // namespace velm
