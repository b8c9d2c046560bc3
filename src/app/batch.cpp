#include "app/batch.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace velm {

BatchReply batchReply(const CoilResults& r) {
    const float values[7] = {
        r.effectiveInductance, r.qualityFactor,    replyFrequencyRatio(r),       r.modelInductance,
        r.modelCapacitance,    r.modelResistance,  replyStrandsPerBundleLimit(r),
    };
    // A NaN's sign and payload depend on the instruction that made it (x86
    // gives 0xffc00000, WebAssembly 0x7fc00000): every NaN is written as
    // x86's, so that each build gives the same bytes.
    BatchReply reply;
    for (std::size_t i = 0; i < 7; ++i) {
        const std::uint32_t bits = std::isnan(values[i]) ? kReplyNaN : std::bit_cast<std::uint32_t>(values[i]);
        std::memcpy(reply.data() + 4 * i, &bits, sizeof bits);
    }
    return reply;
}

int runBatch(FileSystem& files, const std::string& path, const std::uint8_t* request, const Tables& t,
             const Calibration& cal) {
    // The last three bytes (entry and plot choices) are not part of a
    // request and stay 0; the values are evaluated as they are, unclamped.
    CoilDesign design = designFromBytes(request, kRequestBytes);
    CoilResults results{};
    evaluateCoil(design, ModelContext{&t, &cal, false}, results);
    const BatchReply reply = batchReply(results);
    // The reply goes where the request really is (through a link) and the
    // way the file allows. A reply that could not be written (a full disk,
    // a size limit, a request the caller may not write) leaves the request
    // whole, and the exit code says so: the caller must not read the
    // request's floats as an answer.
    if (!saveFile(files, path, reply)) return kBatchReplyNotWritten;
    return results.errorCode;
}

std::optional<int> answerBatchRequest(FileSystem& files, const std::string& path, const Tables& t,
                                      const Calibration& cal) {
    const auto size = files.fileSize(path);
    if (!size || *size != kRequestBytes) return std::nullopt;
    const auto request = files.readFile(path, kRequestBytes);
    if (!request || request->size() != kRequestBytes) return std::nullopt;
    return runBatch(files, path, request->data(), t, cal);
}

}  // namespace velm
