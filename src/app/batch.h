// Batch mode: another program writes the first 36 bytes of a design to a
// file and names it as the only argument; the file is replaced by seven
// float32 results and the error code becomes the exit code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/coil_model.h"
#include "platform/files.h"

namespace velm {

inline constexpr std::size_t kReplyBytes = 28;
using BatchReply = std::array<std::uint8_t, kReplyBytes>;

// The seven values of the reply from the results of one evaluation:
// inductance, Q, frequency / self-resonance, model L, C and R, and the
// strand-per-bundle limit (infinite for anything but valid Litz wire).
// A value that is not a number is written as the one NaN kReplyNaN.
BatchReply batchReply(const CoilResults& results);
inline constexpr std::uint32_t kReplyNaN = 0xffc00000u;

// Exit code of a request whose reply could not be written (EX_IOERR, as on
// the command line).
inline constexpr int kBatchReplyNotWritten = 74;

// Evaluates the request and writes the reply over path by saveFile (through
// a temporary file where the directory allows it); returns the exit code:
// the evaluation's error code, or kBatchReplyNotWritten when the reply could
// not be written (the request is then left whole).
int runBatch(FileSystem& files, const std::string& path, const std::uint8_t* request, const Tables& t,
             const Calibration& cal);

// Answers the file in batch mode if it holds a 36-byte request: the tables
// and calibration as the customisation files left them. The exit code, or
// nothing when the file is no request.
std::optional<int> answerBatchRequest(FileSystem& files, const std::string& path, const Tables& t,
                                      const Calibration& cal);

}  // namespace velm
