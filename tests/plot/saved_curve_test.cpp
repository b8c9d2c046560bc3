#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/state_files.h"
#include "platform/memory_files.h"
#include "plot_fixture.h"

namespace velm::test {
namespace {

class SavedCurve : public PlotTest {
protected:
    // The settings file as start-up reads it and saveState writes it.
    void readSettings(FileSystem& files, const std::string& path) {
        app.settings = SettingsBlock{};
        std::fill(app.savedCurveImage.begin(), app.savedCurveImage.end(), std::uint8_t{0});
        app.savedCurveState = SavedCurveState::kNone;
        if (velm::readSettings(files, path, app.settings, savedCurveImage))
            app.savedCurveState = app.settings.imageLength != 0 ? SavedCurveState::kSaved : SavedCurveState::kNone;
    }
    std::vector<std::uint8_t> settingsFileBytes() { return velm::settingsFileBytes(app.settings, savedCurveImage); }
    bool writeSettings(FileSystem& files, const std::string& path) {
        return files.replaceFile(path, settingsFileBytes());
    }
    std::vector<std::uint8_t> savedPixels() {
        return {savedCurveImage + 4, savedCurveImage + app.settings.imageLength};
    }
};

TEST_F(SavedCurve, SaveStoresThePictureWithItsNoticeAndRecallShowsItAgain) {
    std::vector<std::uint8_t> shownAtSave;
    window.pushKey("s");
    window.pushAction([&](MemoryGraphicsWindow& w) { shownAtSave = w.shownPixels(); });
    window.pushKey("G");  // a different picture
    window.pushKey("R");
    std::vector<std::uint8_t> recalled;
    window.pushAction([&](MemoryGraphicsWindow& w) { recalled = w.shownPixels(); });
    run();

    EXPECT_EQ(app.settings.imageLength, 480004);
    EXPECT_EQ(app.settings.kindAndMode, 0 + 256 * 19);
    EXPECT_EQ(app.settings.lowMHz, 6);
    EXPECT_EQ(app.settings.highMHz, 22);
    EXPECT_EQ(app.settings.minValue, latestPlotDrawing().smallest);
    EXPECT_EQ(app.settings.maxValue, latestPlotDrawing().largest);
    EXPECT_EQ(savedCurveImage[0] | (savedCurveImage[1] << 8), 800 * 8 + 1);
    EXPECT_EQ(savedCurveImage[2] | (savedCurveImage[3] << 8), 600);
    EXPECT_EQ(savedPixels(), shownAtSave);  // with the notice in it
    EXPECT_EQ(recalled, shownAtSave);
    EXPECT_EQ(app.savedCurveState, SavedCurveState::kRecalled);

    // The notice is part of the picture.
    window = MemoryGraphicsWindow{};
    window.pushKey("R");
    run();
    EXPECT_TRUE(textShown(size().noticeX, 464, "Saved", kNoticeColour));
}

TEST_F(SavedCurve, InTheRlcViewTheNoticeGoesBelowTheGreyedTag) {
    app.plot.kind = plotKindAt(5);
    window.pushKey("S");
    run();
    const PlotSize& s = size();
    EXPECT_TRUE(textShown(s.noticeX + s.tagOffset(), 464, "RLC", kNoticeColour));
    EXPECT_TRUE(textShown(s.noticeX, 464 - s.noticeDrop(), "Saved", kNoticeColour));
    EXPECT_EQ(app.settings.kindAndMode, 5 + 256 * 19);
}

TEST_F(SavedCurve, CompatibleOnlyWithTheSameQuantityAndWindowSize) {
    struct Case {
        int savedKind, savedMode, kind;
        bool compatible;
    };
    const Case cases[] = {
        {0, 19, 0, true},  {1, 19, 4, true},  {4, 19, 1, true},  {2, 19, 5, true},  {3, 19, 3, true},
        {0, 19, 3, false}, {3, 19, 0, false}, {0, 19, 1, false}, {1, 19, 5, false}, {0, 12, 0, false},
    };
    app.settings.plotScreenMode = 19;
    app.settings.imageLength = 480004;
    savedCurveImage[0] = (800 * 8 + 1) & 0xFF;
    savedCurveImage[1] = (800 * 8 + 1) >> 8;
    savedCurveImage[2] = 600 & 0xFF;
    savedCurveImage[3] = 600 >> 8;
    for (const Case& c : cases) {
        app.settings.kindAndMode = c.savedKind + 256 * c.savedMode;
        EXPECT_EQ(savedCurveCompatible(app.settings, savedCurveImage, SavedCurveState::kSaved, plotKindAt(c.kind)), c.compatible)
            << c.savedKind << " at " << c.savedMode << " with " << c.kind;
    }
    app.settings.kindAndMode = 256 * 19;
    EXPECT_FALSE(savedCurveCompatible(app.settings, savedCurveImage, SavedCurveState::kNone, plotKindAt(0)));   // nothing saved
    EXPECT_FALSE(savedCurveCompatible(app.settings, savedCurveImage, SavedCurveState::kRecalled, plotKindAt(0)));  // already recalled
    app.settings.imageLength = 307204;  // the record and the pixels disagree
    EXPECT_FALSE(savedCurveCompatible(app.settings, savedCurveImage, SavedCurveState::kSaved, plotKindAt(0)));
}

TEST_F(SavedCurve, RecallNeedsTheSizeItWasSavedAt) {
    std::vector<SavedCurveState> states;
    auto record = [&](MemoryGraphicsWindow&) { states.push_back(app.savedCurveState); };
    for (const char* key : {"S", "-", "R", "+", "R", "R"}) {
        window.pushKey(key);
        window.pushAction(record);
    }
    run();
    EXPECT_EQ(states, (std::vector<SavedCurveState>{SavedCurveState::kSaved, SavedCurveState::kSaved, SavedCurveState::kSaved, SavedCurveState::kSaved, SavedCurveState::kRecalled, SavedCurveState::kSaved}));
}

TEST_F(SavedCurve, OverlayDrawsTheCurrentCurveBrightOverTheDimmedSavedOne) {
    window.pushClick(1);  // inductance
    window.pushKey("S");
    window.pushClick(2);  // the RLC model's inductance
    window.pushKey("O");
    int savedCurvePixels = 0, currentCurvePixels = 0;
    window.pushAction([&](MemoryGraphicsWindow& w) {
        for (const std::uint8_t p : w.shownPixels()) {
            savedCurvePixels += p == kCurveColour;
            currentCurvePixels += p == kRecalledCurveColour;
        }
    });
    run();
    EXPECT_EQ(app.savedCurveState, SavedCurveState::kOverlaid);
    EXPECT_EQ(plotKindIndex(app.plot.kind), 4);
    EXPECT_EQ(raster().paletteEntry(kRecalledCurveColour), (Rgb{0, 255, 0}));
    EXPECT_EQ(raster().paletteEntry(kCurveColour), (Rgb{0, 165, 0}));
    EXPECT_GT(savedCurvePixels, 300);
    EXPECT_GT(currentCurvePixels, 300);
    // The saved axes are used; the tag sits below the saved picture's notice.
    EXPECT_EQ(latestPlotDrawing().axis.lowMHz, app.settings.lowMHz);
    const PlotSize& s = size();
    EXPECT_TRUE(textShown(s.noticeX + s.tagOffset(), 464 - s.noticeDrop(), "RLC", kLabelColour));
}

TEST_F(SavedCurve, TheViewsIgnoreRightClickWheelGridAndSaveAndLeaveOnALeftClick) {
    std::vector<SavedCurveState> states;
    auto record = [&](MemoryGraphicsWindow&) { states.push_back(app.savedCurveState); };
    window.pushKey("S");
    window.pushKey("R");
    window.pushAction(record);
    window.pushClick(2);
    window.pushWheel(1);
    window.pushWheel(1);
    window.pushKey("G");
    window.pushKey("S");
    window.pushAction(record);
    window.pushKey("O");  // not compatible in the recalled view: nothing
    window.pushAction(record);
    window.pushClick(1);
    window.pushAction(record);
    const std::uint8_t span = app.design.plotSpan;
    run();
    EXPECT_EQ(states, (std::vector<SavedCurveState>{SavedCurveState::kRecalled, SavedCurveState::kRecalled, SavedCurveState::kRecalled, SavedCurveState::kSaved}));
    EXPECT_EQ(app.design.plotSpan, span);
    EXPECT_EQ(app.settings.plotGrid, 0);
    EXPECT_EQ(plotKindIndex(app.plot.kind), 1);
}

TEST_F(SavedCurve, SettingsFileCarriesThePictureAcrossARestart) {
    MemoryFileSystem files;
    ASSERT_TRUE(writeSettings(files, "velm.ini"));
    EXPECT_EQ(files.files["velm.ini"].size(), 36u);

    window.pushKey("S");
    run();
    const std::vector<std::uint8_t> picture = savedPixels();
    const SettingsBlock block = app.settings;
    ASSERT_TRUE(writeSettings(files, "velm.ini"));
    EXPECT_EQ(files.files["velm.ini"].size(), 36u + 480004u);

    SetUp();  // a new run
    readSettings(files, "velm.ini");
    EXPECT_EQ(app.savedCurveState, SavedCurveState::kSaved);
    EXPECT_EQ(std::memcmp(&app.settings, &block, sizeof block), 0);
    EXPECT_EQ(savedPixels(), picture);
    window = MemoryGraphicsWindow{};
    window.pushKey("R");
    std::vector<std::uint8_t> recalled;
    window.pushAction([&](MemoryGraphicsWindow& w) { recalled = w.shownPixels(); });
    run();
    EXPECT_EQ(recalled, picture);
}

TEST_F(SavedCurve, DamagedSettingsFilesLoadNoPicture) {
    MemoryFileSystem files;
    window.pushKey("S");
    run();
    const std::vector<std::uint8_t> good = settingsFileBytes();
    auto withLength = [&](std::int32_t length) {
        std::vector<std::uint8_t> f = good;
        std::memcpy(f.data() + 28, &length, 4);
        return f;
    };
    std::vector<std::uint8_t> otherHeader = good;
    otherHeader[36 + 2] = 0;  // height 512, not a window size with this length
    const std::vector<std::vector<std::uint8_t>> damaged = {
        withLength(786437), withLength(-1), withLength(307204), otherHeader, {good.begin(), good.begin() + 38},
    };
    for (const auto& f : damaged) {
        files.files["velm.ini"] = f;
        readSettings(files, "velm.ini");
        EXPECT_EQ(app.settings.imageLength, 0);
        EXPECT_EQ(app.savedCurveState, SavedCurveState::kNone);
        EXPECT_EQ(settingsFileBytes().size(), 36u);
    }
    // A missing file leaves the defaults; a truncated picture keeps its header
    // and reads the missing pixels as zero.
    files.files.clear();
    readSettings(files, "velm.ini");
    EXPECT_EQ(app.settings.plotScreenMode, 19);
    files.files["velm.ini"] = {good.begin(), good.begin() + 1000};
    readSettings(files, "velm.ini");
    EXPECT_EQ(app.savedCurveState, SavedCurveState::kSaved);
    EXPECT_EQ(savedCurveImage[2000], 0);
}

}  // namespace
}  // namespace velm::test
