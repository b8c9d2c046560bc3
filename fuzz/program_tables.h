// The program's tables and result masks as start-up leaves them (built-in
// rows, names padded), built once for a fuzz target that draws panels.
#pragma once

#include "console/panels.h"
#include "design/tables.h"

namespace velm::fuzz {

inline void buildProgramTablesOnce() {
    static const bool built = [] {
        buildTables(tables);
        padTableNames(tables);
        buildResultMasks();
        return true;
    }();
    (void)built;
}

}  // namespace velm::fuzz
