// Terminal byte streams to keys, mouse events and position reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console_input.h"
#include "platform/input_decoder.h"

namespace velm {
namespace {

// Runs raw terminal bytes through an InputDecoder and compares what it appends to a list of
// decoded inputs. Most tests feed one whole read; others cut a sequence or a paste into pieces,
// because the decoder keeps an unfinished sequence between calls and reports it through pending().
// A flush settles a held Escape that nothing followed. Keys are compared as strings, where a
// cursor or function key is two characters, the extended-key mark and then a scan code. Mouse
// events, position reports and device answers come out in the same list, in the order of the
// bytes.
std::string ext(unsigned char scan) { return std::string{kExtendedKey, static_cast<char>(scan)}; }

// Inputs of other kinds are skipped without a word, so a test that must rule them out checks the
// size of the list as well.
std::vector<std::string> keysOf(const std::vector<DecodedInput>& decoded) {
    std::vector<std::string> keys;
    for (const auto& d : decoded)
        if (d.kind == DecodedInput::kKey) keys.push_back(d.key);
    return keys;
}

struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; otherwise it
// would fall back to dumping the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeySequences : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeySequences, DecodeToTheKeysTheProgramTests) {
    InputDecoder decoder;
    std::vector<DecodedInput> out;
    decoder.feed(GetParam().bytes.data(), GetParam().bytes.size(), out);
    EXPECT_EQ(keysOf(out), GetParam().keys);
    // The bytes form whole sequences, so nothing may be left to mix with the next read.
    EXPECT_FALSE(decoder.pending());
}

// A modifier is ignored: 1;5A gives the plain cursor key, 72. Alt's leading Escape is dropped
// before x but kept as a key before Enter. The micro sign arrives as UTF-8 c2 b5 and leaves as the
// single code page 437 byte e6; the euro sign has no place there and vanishes. Its literal is
// split before "b" because a hex escape would otherwise take the b as another digit. Case names
// become part of the test names, so they must be unique and use just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Terminal, KeySequences,
    ::testing::Values(KeyCase{"printable", "a5.", {"a", "5", "."}},
                      KeyCase{"enter_is_cr", "\r", {"\r"}},
                      KeyCase{"delete_byte_is_backspace", "\x7f", {"\b"}},
                      KeyCase{"csi_cursor", "\x1b[A\x1b[B\x1b[H\x1b[F", {ext(72), ext(80), ext(71), ext(79)}},
                      KeyCase{"ss3_cursor", "\x1bOA\x1bOB\x1bOH\x1bOF", {ext(72), ext(80), ext(71), ext(79)}},
                      KeyCase{"tilde_keys", "\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~",
                              {ext(71), ext(79), ext(73), ext(81), ext(71), ext(79)}},
                      KeyCase{"modified_cursor", "\x1b[1;5A", {ext(72)}},
                      KeyCase{"function_keys", "\x1bOP\x1b[15~\x1b[24~", {ext(59), ext(63), ext(134)}},
                      KeyCase{"alt_key_is_the_key", "\x1bx", {"x"}},
                      KeyCase{"escape_then_enter", "\x1b\r", {"\x1b", "\r"}},
                      KeyCase{"micro_sign_typed", "\xc2\xb5", {"\xe6"}},
                      KeyCase{"unknown_csi_dropped", "\x1b[?1;2c" "z", {"z"}},
                      KeyCase{"character_outside_code_page_dropped", "\xe2\x82\xac" "b", {"b"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(InputDecoder, SequenceSplitAcrossReadsIsKeptUntilComplete) {
    InputDecoder decoder;
    std::vector<DecodedInput> out;
    // An Escape byte may be the Escape key or the start of a sequence, so it is held back and no
    // key is given yet.
    decoder.feed("\x1b", 1, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decoder.pending());
    decoder.feed("[", 1, out);
    EXPECT_TRUE(out.empty());
    decoder.feed("5~", 2, out);
    EXPECT_EQ(keysOf(out), std::vector<std::string>{ext(73)});
    EXPECT_FALSE(decoder.pending());
}

TEST(InputDecoder, LoneEscapeBecomesTheEscapeKeyOnFlush) {
    InputDecoder decoder;
    std::vector<DecodedInput> out;
    decoder.feed("\x1b", 1, out);
    // The flush says that no more bytes are coming, which settles the held byte as the Escape key.
    decoder.flush(out);
    EXPECT_EQ(keysOf(out), std::vector<std::string>{"\x1b"});
    EXPECT_FALSE(decoder.pending());
}

// The button is 0 where the report names none, as for the wheel and an X10 release. The wheel is
// +1 away from the user and -1 towards.
struct MouseCase {
    const char* name;
    std::string bytes;
    MouseEvent::Kind kind;
    unsigned button;
    int wheel;
    int column;
    int row;
};

void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class MouseReports : public ::testing::TestWithParam<MouseCase> {};

// Terminals count cells from 1, the decoder from 0: the report 6;18 must give column 5, row 17.
TEST_P(MouseReports, DecodeToZeroBasedCells) {
    const MouseCase& c = GetParam();
    InputDecoder decoder;
    std::vector<DecodedInput> out;
    decoder.feed(c.bytes.data(), c.bytes.size(), out);
    // These two stop the test on failure, since the checks below read out[0] and its mouse fields.
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].kind, DecodedInput::kMouse);
    EXPECT_EQ(out[0].mouse.kind, c.kind);
    EXPECT_EQ(out[0].mouse.button, c.button);
    EXPECT_EQ(out[0].mouse.wheel, c.wheel);
    EXPECT_EQ(out[0].mouse.column, c.column);
    EXPECT_EQ(out[0].mouse.row, c.row);
}

// In the SGR form the final letter tells press (M) from release (m), and the release still names
// its button. Ctrl adds 16 to the button code, which must not change the button found. The X10
// form sends three bytes, each raised by 32, with cells counted from 1: the byte 38 is column 38 -
// 33 = 5. Its release code 3 does not say which button went up, hence button 0.
INSTANTIATE_TEST_SUITE_P(
    Xterm, MouseReports,
    ::testing::Values(MouseCase{"sgr_left_press", "\x1b[<0;6;18M", MouseEvent::kPress, kLeftButton, 0, 5, 17},
                      MouseCase{"sgr_left_release", "\x1b[<0;6;18m", MouseEvent::kRelease, kLeftButton, 0, 5, 17},
                      MouseCase{"sgr_middle", "\x1b[<1;40;12M", MouseEvent::kPress, kMiddleButton, 0, 39, 11},
                      MouseCase{"sgr_right", "\x1b[<2;1;1M", MouseEvent::kPress, kRightButton, 0, 0, 0},
                      MouseCase{"sgr_wheel_away", "\x1b[<64;33;11M", MouseEvent::kWheel, 0, 1, 32, 10},
                      MouseCase{"sgr_wheel_towards", "\x1b[<65;33;11M", MouseEvent::kWheel, 0, -1, 32, 10},
                      MouseCase{"sgr_with_ctrl", "\x1b[<16;3;4M", MouseEvent::kPress, kLeftButton, 0, 2, 3},
                      MouseCase{"x10_press", std::string("\x1b[M") + char(32) + char(33 + 5) + char(33 + 17),
                                MouseEvent::kPress, kLeftButton, 0, 5, 17},
                      MouseCase{"x10_release", std::string("\x1b[M") + char(32 + 3) + char(33) + char(33),
                                MouseEvent::kRelease, 0, 0, 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(InputDecoder, MouseReportsAndKeysInOneReadKeepTheirOrder) {
    const std::string bytes = "\x1b[<0;2;3M\x1b[<0;2;3m" "q";
    InputDecoder decoder;
    std::vector<DecodedInput> out;
    decoder.feed(bytes.data(), bytes.size(), out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].mouse.kind, MouseEvent::kPress);
    EXPECT_EQ(out[1].mouse.kind, MouseEvent::kRelease);
    EXPECT_EQ(out[2].key, "q");
}

TEST(InputDecoder, WindowPositionAnswer) {
    const std::string bytes = "\x1b[3;672;368t";
    InputDecoder decoder;
    std::vector<DecodedInput> out;
    decoder.feed(bytes.data(), bytes.size(), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, DecodedInput::kWindowPosition);
    EXPECT_EQ(out[0].left, 672);
    EXPECT_EQ(out[0].top, 368);
}

TEST(InputDecoder, DeviceAttributesAndTextAreaAnswers) {
    struct Case {
        std::string bytes;
        bool sixel;
    };
    // xterm as a VT340, xterm as a VT420 without sixel, a VT100, a class
    // code of 4 with no attribute 4 after it.
    for (const Case& c : {Case{"\x1b[?63;1;2;3;4;6;9;15;16;22;28c", true}, Case{"\x1b[?64;1;2;6;9;15;18;21;22c", false},
                          Case{"\x1b[?1;2c", false}, Case{"\x1b[?4;6c", false}}) {
        InputDecoder decoder;
        std::vector<DecodedInput> out;
        decoder.feed(c.bytes.data(), c.bytes.size(), out);
        // The Escape byte is cut from the message so that a failure does not send a live control
        // sequence to the terminal showing it.
        ASSERT_EQ(out.size(), 1u) << c.bytes.substr(1);
        EXPECT_EQ(out[0].kind, DecodedInput::kDeviceAttributes);
        EXPECT_EQ(out[0].sixel, c.sixel) << c.bytes.substr(1);
    }
    // The text area's size in pixels (height first) and the largest sixel
    // image between keys; a failed graphics-attributes answer is dropped.
    const std::string bytes = "a\x1b[4;600;840tb\x1b[?2;0;1000;1000Sc\x1b[?2;3;0S";
    InputDecoder decoder;
    std::vector<DecodedInput> out;
    decoder.feed(bytes.data(), bytes.size(), out);
    // Three keys and two answers: a, text area, b, image limit, c. The last sequence has status 3
    // instead of 0 and adds nothing. Since the size is given height first, 4;600;840 must come out
    // as width 840 and height 600.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[1].kind, DecodedInput::kTextAreaPixels);
    EXPECT_EQ(out[1].width, 840);
    EXPECT_EQ(out[1].height, 600);
    EXPECT_EQ(out[3].kind, DecodedInput::kImageLimit);
    EXPECT_EQ(out[3].width, 1000);
    EXPECT_EQ(out[3].height, 1000);
    EXPECT_EQ(keysOf(out), (std::vector<std::string>{"a", "b", "c"}));
}

// Keys as (text, pasted) pairs, for the pastes.
std::vector<std::pair<std::string, bool>> markedKeysOf(const std::vector<DecodedInput>& decoded) {
    std::vector<std::pair<std::string, bool>> keys;
    for (const auto& d : decoded)
        if (d.kind == DecodedInput::kKey) keys.emplace_back(d.key, d.pasted);
    return keys;
}

TEST(InputDecoder, BracketedPasteIsTextWithLineEndsAsEnter) {
    // Inside a paste an Escape loses its meaning and is dropped like other control characters,
    // while the printable rest of the sequence stays: ESC [ A 5 gives the text [A5. CR LF counts
    // as one line end, so four lines with mixed ends give three Enters.
    const struct {
        const char* name;
        std::string bytes;
        std::string pasted;  // the pasted keys, one character each
    } cases[] = {
        {"digits and slash", "330/46", "330/46"},
        {"line ends: CR, LF, CRLF each one Enter", "1\r2\n3\r\n4", "1\r2\r3\r4"},
        {"control characters dropped", "\x08" "1\t\x01" "2\x7f\x1b" "3", "123"},
        {"cursor key inside is no key", "\x1b[A" "5", "[A5"},
        {"micro sign", "\xc2\xb5", "\xe6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InputDecoder decoder;
        std::vector<DecodedInput> out;
        // The unpasted a and b on either side show that the mark starts and stops exactly at the
        // paste's brackets.
        const std::string bytes = "a\x1b[200~" + c.bytes + "\x1b[201~" "b";
        decoder.feed(bytes.data(), bytes.size(), out);
        std::vector<std::pair<std::string, bool>> expected{{"a", false}};
        for (char k : c.pasted) expected.emplace_back(std::string(1, k), true);
        expected.emplace_back("b", false);
        EXPECT_EQ(markedKeysOf(out), expected);
        EXPECT_FALSE(decoder.pending());
    }
}

TEST(InputDecoder, PasteSplitAcrossReadsAtEveryByte) {
    const std::string bytes = "\x1b[200~" "7\xc2\xb5\r\x1b[201~\x1b[A";
    InputDecoder decoder;
    std::vector<DecodedInput> out;
    // Both bytes of the micro sign and all of the end mark now arrive in separate calls, so
    // neither may leak out half read. The variable b is gone after its turn; the decoder has to
    // keep what it still needs itself.
    for (char b : bytes) decoder.feed(&b, 1, out);
    const std::vector<std::pair<std::string, bool>> expected{
        {"7", true}, {"\xe6", true}, {"\r", true}, {ext(72), false}};
    EXPECT_EQ(markedKeysOf(out), expected);
    EXPECT_FALSE(decoder.pending());
}

// A paste whose end mark never comes must not take every later key as
// pasted text: the Escape key, alone after the wait, ends it.
TEST(InputDecoder, EscapeAloneEndsAPasteWithoutItsEndMark) {
    InputDecoder decoder;
    std::vector<DecodedInput> out;
    const std::string start = "\x1b[200~" "12";
    decoder.feed(start.data(), start.size(), out);
    decoder.feed("\x1b", 1, out);
    // Within a paste this Escape could still be the first byte of the end mark, so it waits for
    // the flush.
    ASSERT_TRUE(decoder.pending());
    decoder.flush(out);
    decoder.feed("x", 1, out);
    const std::vector<std::pair<std::string, bool>> expected{
        {"1", true}, {"2", true}, {"\x1b", false}, {"x", false}};
    EXPECT_EQ(markedKeysOf(out), expected);
}

}  // namespace
}  // namespace velm
