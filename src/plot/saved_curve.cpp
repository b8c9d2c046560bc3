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

bool savedCurveCompatible(const SettingsBlock& settings, const std::uint8_t* image, SavedCurveState state,
                          PlotKind kind) {
    // Saved, and not on show already.
    if (state != SavedCurveState::kSaved) return false;
    const int plotKind = plotKindIndex(kind);
    const int savedKind = settings.kindAndMode & 0xFF;
    const int savedMode = settings.kindAndMode >> 8;
    if (savedMode != settings.plotScreenMode) return false;
    const int difference = plotKind - savedKind;
    if (difference % 3 != 0) return false;
    if ((plotKind == 0 && savedKind == 3) || (plotKind == 3 && savedKind == 0)) return false;
    // The picture itself must be of this size too (the record and the pixels
    // could disagree in a damaged file).
    const PlotSize* size = findPlotSize(settings.plotScreenMode);
    return size && settings.imageLength == size->imageBytes && savedImageValid(settings, image);
}


}  // namespace velm
