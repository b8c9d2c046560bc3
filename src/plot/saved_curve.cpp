#include "plot/saved_curve.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace velm {

bool savedImageValid(const SettingsBlock& settings, const std::uint8_t* image) {
    const std::int32_t length = settings.imageLength;
    if (length <= 4 || length > kSavedImageCapacity) return false;
    const unsigned code = image[0] | (image[1] << 8), rows = image[2] | (image[3] << 8);
    for (const PlotSize& s : kPlotSizes)
        if (code == static_cast<unsigned>(s.width) * 8 + 1 && rows == static_cast<unsigned>(s.height))
            return length == s.imageBytes;
    return false;
}

bool savedCurveCompatible(const SettingsBlock& settings, std::int32_t savedCurveState, int plotKind) {
    if (savedCurveState <= 0) return false;
    const int savedKind = settings.kindAndMode & 0xFF;
    const int savedMode = settings.kindAndMode >> 8;
    if (savedMode != settings.plotScreenMode) return false;
    const int difference = plotKind - savedKind;
    if (difference % 3 != 0) return false;
    if ((plotKind == 0 && savedKind == 3) || (plotKind == 3 && savedKind == 0)) return false;
    // The picture itself must be of this size too (the record and the pixels
    // could disagree in a damaged file).
    const PlotSize* size = findPlotSize(settings.plotScreenMode);
    return size && settings.imageLength == size->imageBytes && savedImageValid(settings, savedCurveImage);
}

void readSettings(FileSystem& files, const std::string& path) {
    app.settings = SettingsBlock{};
    std::fill(std::begin(savedCurveImage), std::end(savedCurveImage), std::uint8_t{0});
    app.savedCurveState = 0;
    const auto bytes = files.readFile(path, sizeof(SettingsBlock) + kSavedImageCapacity);
    if (!bytes) return;
    SettingsBlock block{};  // a short file leaves the rest as it was
    std::memcpy(&block, bytes->data(), std::min(bytes->size(), sizeof block));
    app.settings = block;
    const std::int32_t length = block.imageLength;
    if (length > 0 && length <= kSavedImageCapacity && bytes->size() > sizeof block) {
        const std::size_t available = std::min(bytes->size() - sizeof block, static_cast<std::size_t>(length));
        std::memcpy(savedCurveImage, bytes->data() + sizeof block, available);
    }
    if (!savedImageValid(app.settings, savedCurveImage)) {
        app.settings.imageLength = 0;
        std::fill(std::begin(savedCurveImage), std::end(savedCurveImage), std::uint8_t{0});
    }
    app.savedCurveState = app.settings.imageLength != 0 ? 1 : 0;
}

std::vector<std::uint8_t> settingsFileBytes() {
    const std::int32_t length = std::clamp(app.settings.imageLength, 0, kSavedImageCapacity);
    std::vector<std::uint8_t> out(sizeof(SettingsBlock) + static_cast<std::size_t>(length));
    SettingsBlock block = app.settings;
    block.imageLength = length;
    std::memcpy(out.data(), &block, sizeof block);
    std::copy_n(savedCurveImage, length, out.begin() + sizeof block);
    return out;
}

bool writeSettings(FileSystem& files, const std::string& path) { return files.replaceFile(path, settingsFileBytes()); }

}  // namespace velm
