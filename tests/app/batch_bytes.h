// Batch requests and replies as bytes, for the tests of batch mode.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/batch.h"
#include "design/coil_design.h"

namespace velm::test {

// The request for a design: the first bytes of its design file.
inline std::vector<std::uint8_t> requestFor(const CoilDesign& d) {
    const DesignBytes bytes = designToBytes(d);
    return {bytes.begin(), bytes.begin() + kRequestBytes};
}

// The seven values of a reply; zeros (and a failure) when it is not one.
inline std::array<float, 7> replyValues(const std::vector<std::uint8_t>& bytes) {
    std::array<float, 7> v{};
    EXPECT_EQ(bytes.size(), kReplyBytes);
    if (bytes.size() == kReplyBytes) std::memcpy(v.data(), bytes.data(), kReplyBytes);
    return v;
}

}  // namespace velm::test
