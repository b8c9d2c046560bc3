// The settings block: the 36 bytes at the start of "velm.ini", stored byte
// for byte. The codes in it are the file's; the program's own states are
// named where they are used.
#pragma once

#include <cstdint>

namespace velm {

#pragma pack(push, 1)
struct SettingsBlock {
    std::int32_t consolePosition = 0;     // top edge << 16 | left edge (both signed)
    std::int32_t plotWindowPosition = 0;  // packed the same way
    std::int32_t kindAndMode = 0;         // saved curve: plot kind and size code
    std::int32_t lowMHz = 0;              // saved curve: frequency axis start
    std::int32_t highMHz = 0;             // saved curve: frequency axis end
    float minValue = 0;                   // saved curve: smallest plotted value
    float maxValue = 0;                   // saved curve: largest plotted value
    std::int32_t imageLength = 0;         // bytes of the saved picture; 0 = none
    std::uint8_t resultsResolution = 0;   // 0, 1 or 2
    std::uint8_t showSrf = 0;             // 0 Freq/SRF, nonzero SRF in MHz
    std::uint8_t plotScreenMode = 19;     // 12, 16, 19 or 20
    std::uint8_t plotGrid = 0;            // 0, 2 or 5
};
#pragma pack(pop)
static_assert(sizeof(SettingsBlock) == 36);

// The version the program shows in its window titles.
inline constexpr const char* kVersionText = "4.90";

}  // namespace velm
