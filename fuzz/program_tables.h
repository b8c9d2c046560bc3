// The program's tables as start-up leaves them (built-in rows, names
// padded), built once for the fuzz targets that run the program's state.
#pragma once

#include "design/tables.h"

namespace velm::fuzz {

inline const Tables& programTables() {
    static const Tables tables = [] {
        Tables built;
        buildTables(built);
        padTableNames(built);
        return built;
    }();
    return tables;
}

}  // namespace velm::fuzz
