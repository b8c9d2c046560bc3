// The plot window backends' shared input: a key without a character reads
// as the same key as the console's, and the queue and the mouse reading
// keep what the window's messages said, in order.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/input_decoder.h"
#include "platform/input_events.h"
#include "platform/window_input.h"

namespace velm {
namespace {

std::string consoleKey(const std::string& bytes) {
    InputDecoder decoder;
    std::vector<DecodedInput> out;
    decoder.feed(bytes.data(), bytes.size(), out);
    decoder.flush(out);
    return out.size() == 1 && out[0].kind == DecodedInput::kKey ? out[0].key : "(not one key)";
}

TEST(WindowKeys, ReadAsTheSameKeysAsTheConsoles) {
    const struct {
        WindowKey key;
        const char* terminalBytes;  // what xterm sends for the key
    } cases[] = {
        {WindowKey::kEscape, "\x1b"},     {WindowKey::kEnter, "\r"},        {WindowKey::kTab, "\t"},
        {WindowKey::kUp, "\x1b[A"},       {WindowKey::kDown, "\x1b[B"},     {WindowKey::kRight, "\x1b[C"},
        {WindowKey::kLeft, "\x1b[D"},     {WindowKey::kHome, "\x1b[H"},     {WindowKey::kEnd, "\x1b[F"},
        {WindowKey::kPageUp, "\x1b[5~"},  {WindowKey::kPageDown, "\x1b[6~"}, {WindowKey::kInsert, "\x1b[2~"},
        {WindowKey::kDelete, "\x1b[3~"},  {functionKey(1), "\x1bOP"},       {functionKey(4), "\x1bOS"},
        {functionKey(5), "\x1b[15~"},     {functionKey(10), "\x1b[21~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.terminalBytes + 1);
        EXPECT_EQ(windowKeyText(c.key), consoleKey(c.terminalBytes));
    }
    EXPECT_EQ(windowKeyText(WindowKey::kBackspace), "\b");
    // F1 to F10 are consecutive scan codes, as the handlers read them.
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(keyEvent(windowKeyText(functionKey(n))).code, -(kScanF1 + n - 1));
}

TEST(WindowKeys, ControlCharactersTypedAreTheirKeysAndNoOthers) {
    EXPECT_EQ(controlCharacterKey(27), WindowKey::kEscape);
    EXPECT_EQ(controlCharacterKey(13), WindowKey::kEnter);
    EXPECT_EQ(controlCharacterKey(8), WindowKey::kBackspace);
    EXPECT_EQ(controlCharacterKey(9), WindowKey::kTab);
    for (char32_t c : {char32_t{0}, char32_t{10}, char32_t{32}, char32_t{'a'}, char32_t{127}, char32_t{0x10D}})
        EXPECT_EQ(controlCharacterKey(c), std::nullopt);
}

TEST(WindowInput, KeysWaitInOrderAndOnlyPrintableCharactersAreKeys) {
    WindowInput input;
    for (char32_t c : {char32_t{'+'}, char32_t{31}, char32_t{127}, char32_t{0xE9}, char32_t{'~'}, char32_t{' '}})
        input.typed(c);
    input.key(WindowKey::kLeft);
    input.closeRequest();
    std::vector<std::string> keys;
    while (const auto key = input.nextKey()) keys.push_back(*key);
    EXPECT_EQ(keys, (std::vector<std::string>{"+", "~", " ", windowKeyText(WindowKey::kLeft),
                                              std::string(kCloseRequestText)}));

    input.typed('a');
    input.dropKeys();
    EXPECT_EQ(input.nextKey(), std::nullopt);
}

TEST(WindowInput, APressBetweenReadingsCountsOnceAndTheWheelAddsUpAcrossWindows) {
    WindowInput input;
    WindowMouseReading r;
    input.pressed(kLeftButton);  // pressed and released before the reading
    input.pressed(kMiddleButton);
    input.wheelTurned(3);
    input.read(r, kRightButton);
    EXPECT_EQ(r.buttons, kLeftButton | kMiddleButton | kRightButton);
    EXPECT_EQ(r.wheel, 3);
    input.read(r, 0);
    EXPECT_EQ(r.buttons, 0u);  // the press was read once

    input.pressed(kLeftButton);
    input.wheelTurned(-1);
    input.reset();  // a window opened anew: no press of the last one
    input.read(r, 0);
    EXPECT_EQ(r.buttons, 0u);
    EXPECT_EQ(r.wheel, 2);  // the wheel is the mouse's, not the window's
}

}  // namespace
}  // namespace velm
