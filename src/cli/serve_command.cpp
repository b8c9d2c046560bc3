#include "cli/commands.h"

namespace velm::cli {

int runServe(Invocation& run) {
    (void)run;
    return 0;
}

}  // namespace velm::cli
