#include "cli/commands.h"

namespace velm::cli {

int runSolve(Invocation& run) {
    (void)run;
    return 0;
}

}  // namespace velm::cli
