// A batch request of any content, run through start-up in memory: the reply
// is exactly 28 bytes, the exit code 0 to 5, and nothing but the request file
// is written.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/batch.h"
#include "app/startup.h"
#include "platform/memory_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velm::MemoryFileSystem files;
    std::vector<std::uint8_t> request(velm::kRequestBytes, 0);
    for (std::size_t i = 0; i < size && i < request.size(); ++i) request[i] = data[i];
    files.files["request"] = request;
    const int code = velm::startUp({"request"}, files, "/opt/velm");
    if (code < 0 || code > 5) std::abort();
    if (files.files.size() != 1 || files.files["request"].size() != velm::kReplyBytes) std::abort();
    return 0;
}
