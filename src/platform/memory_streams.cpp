#include <algorithm>
#include <cstring>

#include "platform/byte_streams.h"

namespace velm {

std::size_t MemorySource::read(char* buffer, std::size_t size) {
    std::size_t piece = text_.size() - position_;
    if (!pieces_.empty()) piece = std::min(piece, pieces_[std::min(reads_, pieces_.size() - 1)]);
    ++reads_;
    const std::size_t n = std::min(piece, size);
    std::memcpy(buffer, text_.data() + position_, n);
    position_ += n;
    return n;
}

}  // namespace velm
