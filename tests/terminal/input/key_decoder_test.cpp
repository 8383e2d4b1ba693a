// Terminal input decoded from recorded terminal bytes: every key the terminals send, sequences
// split anywhere, the Escape timeout on a virtual clock, UTF-8, and replies kept apart from keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/input/input_decoder.h"

namespace zem {
namespace {

using std::chrono::milliseconds;

// The length comes from the string, so a NUL inside it is fed like any other byte. The span
// borrows the string's storage and must not be kept beyond it.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The decoder adds to the same DecodedInput on every call, so this gives all keys since the test
// began, not only those of the last feed.
std::string keysOf(const DecodedInput& input) { return std::string(input.keys.begin(), input.keys.end()); }

// All at one moment, then long enough after for anything held to settle.
std::string decodeAll(const std::string& bytes, TextEncoding encoding = TextEncoding::utf8) {
    // A new decoder for each call, so nothing held from one input can reach the next. No answers
    // are awaited here, which leaves the plain 50 ms timeout in force.
    TerminalInputDecoder decoder(encoding);
    DecodedInput out;
    decoder.feed(bytesOf(bytes), milliseconds(0), out);
    decoder.expire(milliseconds(1000), out);
    return keysOf(out);
}

// One row of the table: the bytes a terminal sends and the key bytes they must become. A key with
// a character gives that one byte in code page 437; a key without one gives two bytes, NUL and its
// scan code.
struct KeyCase {
    const char* name;
    std::string sent;
    std::string keys;
};

// The NUL is made by count, because a literal starting with "\0" would be read as a C string and
// come out empty.
std::string extended(char scanCode) { return std::string(1, '\0') + scanCode; }

// Three tests run these rows: sent whole, split in two at every place, and byte by byte, so a new
// row must hold for all three. The number behind the semicolon is 1 plus Shift 1, Alt 2 and
// Control 4: 5 is Control, and 7 is Control with Alt. Where several are down, Alt's code wins over
// Control's, and Control's over Shift's. A hex escape followed by a letter a to f or a digit needs
// the literal split, since "\x1Ba" would be read as one escape, and input with a NUL needs its
// length given.
const std::vector<KeyCase>& keyCases() {
    static const std::vector<KeyCase> cases = {
        {"Enter", "\r", "\r"},
        {"Backspace as DEL", "\x7F", "\b"},
        {"Backspace as BS", "\b", "\b"},
        // A telnet client's line end is one Enter, whichever form it takes.
        {"Enter as CR NUL", std::string("\r\0", 2), "\r"},
        {"Enter as CR LF", "\r\n", "\r"},
        {"two Enters as CR NUL", std::string("\r\0\r\0", 4), "\r\r"},
        {"Enter as CR LF, then Ctrl+J", "\r\n\n", "\r\n"},
        {"Ctrl+J alone", "\n", "\n"},
        {"Ctrl+Space after a character", std::string("a\0", 2), "a" + extended('\x03')},
        {"Tab", "\t", "\t"},
        {"Shift+Tab", "\x1B[Z", extended('\x0F')},
        {"Up", "\x1B[A", extended('\x48')},
        {"Down", "\x1B[B", extended('\x50')},
        {"Right", "\x1B[C", extended('\x4D')},
        {"Left", "\x1B[D", extended('\x4B')},
        {"Up in application mode", "\x1BOA", extended('\x48')},
        {"Down in application mode", "\x1BOB", extended('\x50')},
        {"Right in application mode", "\x1BOC", extended('\x4D')},
        {"Left in application mode", "\x1BOD", extended('\x4B')},
        {"Home as CSI H", "\x1B[H", extended('\x47')},
        {"Home as 1~", "\x1B[1~", extended('\x47')},
        {"Home as 7~", "\x1B[7~", extended('\x47')},
        {"Home in application mode", "\x1BOH", extended('\x47')},
        {"End as CSI F", "\x1B[F", extended('\x4F')},
        {"End as 4~", "\x1B[4~", extended('\x4F')},
        {"End as 8~", "\x1B[8~", extended('\x4F')},
        {"End in application mode", "\x1BOF", extended('\x4F')},
        {"PgUp", "\x1B[5~", extended('\x49')},
        {"PgDn", "\x1B[6~", extended('\x51')},
        {"Insert", "\x1B[2~", extended('\x52')},
        {"Delete", "\x1B[3~", extended('\x53')},
        {"F1", "\x1BOP", extended('\x3B')},
        {"F2", "\x1BOQ", extended('\x3C')},
        {"F3", "\x1BOR", extended('\x3D')},
        {"F4", "\x1BOS", extended('\x3E')},
        {"F1 as 11~", "\x1B[11~", extended('\x3B')},
        {"F4 as 14~", "\x1B[14~", extended('\x3E')},
        {"F1 as CSI P", "\x1B[P", extended('\x3B')},
        {"F5", "\x1B[15~", extended('\x3F')},
        {"F6", "\x1B[17~", extended('\x40')},
        {"F7", "\x1B[18~", extended('\x41')},
        {"F8", "\x1B[19~", extended('\x42')},
        {"F9", "\x1B[20~", extended('\x43')},
        {"F10", "\x1B[21~", extended('\x44')},
        {"F11", "\x1B[23~", extended('\x85')},
        {"F12", "\x1B[24~", extended('\x86')},
        {"Linux console F1", "\x1B[[A", extended('\x3B')},
        {"Linux console F5", "\x1B[[E", extended('\x3F')},
        {"Shift+F1", "\x1B[1;2P", extended('\x54')},
        {"Control+F1", "\x1B[1;5P", extended('\x5E')},
        {"Alt+F4", "\x1B[1;3S", extended('\x6B')},
        {"Shift+F3, shaped like the probe's report but of row 1", "\x1B[1;2R", extended('\x56')},
        {"Shift+F5", "\x1B[15;2~", extended('\x58')},
        {"Alt+F10", "\x1B[21;3~", extended('\x71')},
        {"Shift+F12", "\x1B[24;2~", extended('\x88')},
        {"Control+F11", "\x1B[23;5~", extended('\x89')},
        {"Control+Up", "\x1B[1;5A", extended('\x8D')},
        {"Control+Left", "\x1B[1;5D", extended('\x73')},
        {"Control+Right", "\x1B[1;5C", extended('\x74')},
        {"Control+Home", "\x1B[1;5H", extended('\x77')},
        {"Control+End", "\x1B[1;5F", extended('\x75')},
        {"Control+PgUp", "\x1B[5;5~", extended('\x84')},
        {"Control+PgDn", "\x1B[6;5~", extended('\x76')},
        {"Alt+Up", "\x1B[1;3A", extended('\x98')},
        {"Shift+Up is Up", "\x1B[1;2A", extended('\x48')},
        {"Control+Alt+Up takes Alt's code", "\x1B[1;7A", extended('\x98')},
        {"Control+Up with the modifier after ESC O", "\x1BO5A", extended('\x8D')},
        // rxvt and rxvt-unicode: Control on the arrows in ESC O, Shift in lower-case finals; $ ^ @
        // in place of ~ for Shift, Control and both; Shift on F1-F10 as the F-keys ten further on.
        {"rxvt Control+Up", "\x1BOa", extended('\x8D')},
        {"rxvt Control+Down", "\x1BOb", extended('\x91')},
        {"rxvt Control+Right", "\x1BOc", extended('\x74')},
        {"rxvt Control+Left", "\x1BOd", extended('\x73')},
        {"rxvt Shift+Up is Up", "\x1B[a", extended('\x48')},
        {"rxvt Shift+Down is Down", "\x1B[b", extended('\x50')},
        {"rxvt Shift+Right is Right", "\x1B[c", extended('\x4D')},
        {"rxvt Shift+Left is Left", "\x1B[d", extended('\x4B')},
        {"rxvt Shift+Home is Home", "\x1B[7$", extended('\x47')},
        {"rxvt Shift+Delete is Delete", "\x1B[3$", extended('\x53')},
        {"rxvt Control+Home", "\x1B[7^", extended('\x77')},
        {"rxvt Control+End", "\x1B[8^", extended('\x75')},
        {"rxvt Control+Insert", "\x1B[2^", extended('\x92')},
        {"rxvt Control+PgUp", "\x1B[5^", extended('\x84')},
        {"rxvt Control+PgDn", "\x1B[6^", extended('\x76')},
        {"rxvt Control+Shift+Delete takes Control's code", "\x1B[3@", extended('\x93')},
        {"rxvt Control+F1", "\x1B[11^", extended('\x5E')},
        {"rxvt Control+F10", "\x1B[21^", extended('\x67')},
        {"rxvt Shift+F1 is F11's sequence", "\x1B[23~", extended('\x85')},
        {"rxvt Shift+F3", "\x1B[25~", extended('\x56')},
        {"rxvt Shift+F4", "\x1B[26~", extended('\x57')},
        {"rxvt Shift+F5", "\x1B[28~", extended('\x58')},
        {"rxvt Shift+F6", "\x1B[29~", extended('\x59')},
        {"rxvt Shift+F7", "\x1B[31~", extended('\x5A')},
        {"rxvt Shift+F8", "\x1B[32~", extended('\x5B')},
        {"rxvt Shift+F9", "\x1B[33~", extended('\x5C')},
        {"rxvt Shift+F10", "\x1B[34~", extended('\x5D')},
        {"rxvt Shift+F11", "\x1B[23$", extended('\x87')},
        {"rxvt Shift+F12", "\x1B[24$", extended('\x88')},
        {"rxvt Control+F12", "\x1B[24^", extended('\x8A')},
        {"rxvt Control+Shift+F3 takes Control's code", "\x1B[25^", extended('\x60')},
        {"rxvt Control+Shift+F11 takes Control's code", "\x1B[23@", extended('\x89')},
        // rxvt sends Alt as an ESC ahead of the key's own sequence.
        {"rxvt Alt+Up", "\x1B\x1B[A", extended('\x98')},
        {"rxvt Alt+Control+Up takes Alt's code", "\x1B\x1BOa", extended('\x98')},
        {"rxvt Alt+F1", "\x1B\x1B[11~", extended('\x68')},
        {"rxvt Alt+Delete", "\x1B\x1B[3~", extended('\xA3')},
        {"rxvt Alt+keypad Enter", "\x1B\x1BOM", extended('\x1C')},
        {"Escape before a sequence that is no key", "\x1B\x1B[99~x", "\x1Bx"},
        {"Escape before a mouse report", "\x1B\x1B[<0;1;1Mx", "\x1Bx"},
        {"Escape, then Alt with a letter",
         "\x1B\x1B"
         "a",
         "\x1B" + extended('\x1E')},
        {"three Escapes", "\x1B\x1B\x1B", "\x1B\x1B\x1B"},
        // ESC and a byte that starts a sequence, with nothing after it, was Alt and that key.
        {"Alt+Shift+O alone", "\x1BO", extended('\x18')},
        {"Alt+Shift+P alone", "\x1BP", extended('\x19')},
        {"Alt+Shift+P, then Escape", "\x1BP\x1B", extended('\x19') + "\x1B"},
        {"keypad Enter", "\x1BOM", "\r"},
        {"keypad 7", "\x1BOw", "7"},
        {"Alt+a",
         "\x1B"
         "a",
         extended('\x1E')},
        {"Alt+Shift+A",
         "\x1B"
         "A",
         extended('\x1E')},
        {"Alt+x", "\x1Bx", extended('\x2D')},
        {"Alt+1",
         "\x1B"
         "1",
         extended('\x78')},
        {"Alt+=", "\x1B=", extended('\x83')},
        {"Alt+Backspace", "\x1B\x7F", extended('\x0E')},
        {"Control+C", "\x03", "\x03"},
        {"Control+Z", "\x1A", "\x1A"},
        {"Control+S", "\x13", "\x13"},
        {"Control+J", "\n", "\n"},
        {"Control+Space", std::string(1, '\0'), extended('\x03')},
        {"printable ASCII", " ~aZ09", " ~aZ09"},
        {"e acute", "\xC3\xA9", "\x82"},
        {"pound sign", "\xC2\xA3", "\x9C"},
        {"n tilde", "\xC3\xB1", "\xA4"},
        {"box drawing", "\xE2\x95\x94", "\xC9"},
        {"a character code page 437 lacks",
         "a\xE2\x82\xAC"
         "b",
         "ab"},
        {"a four-byte character it lacks",
         "\xF0\x9F\x98\x80"
         "c",
         "c"},
        {"unknown tilde number", "\x1B[99~x", "x"},
        {"bracketed paste mark", "\x1B[200~y", "y"},
        {"mouse report", "\x1B[<0;12;5Mz", "z"},
        {"a private mode's report, $ and all", "\x1B[?12;2$yq", "q"},
        {"unknown final", "\x1B[5;5Yq", "q"},
        // What a terminal says of the probe's cursor, come after its question was given up.
        {"a late cursor position report is no Shift+F3", "\x1B[2;2Rq", "q"},
        {"nor a report of a far row and column", "\x1B[13;40Rq", "q"},
        {"nor an arrow with a count", "\x1B[3Aq", "q"},
        {"unknown single shift", "\x1BO~q", "q"},
        {"intermediate byte", "\x1B[1 Aq", "q"},
        {"too many parameters",
         "\x1B[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30;31;32;33Aq", "q"},
        {"Alt with a key of no code", "\x1B!q", "q"},
        {"keys around a sequence", "a\x1B[Ab", "a" + extended('\x48') + "b"},
        {"a control byte cuts a sequence short", "\x1B[1\r", "\r"},
        {"ESC inside a sequence starts another", "\x1B[1\x1B[B", extended('\x50')},
        {"two Escapes", "\x1B\x1B", "\x1B\x1B"},
        {"stray continuation byte",
         "\xA9"
         "d",
         "d"},
        {"overlong NUL",
         "\xC0\x80\xE0\x80\x80"
         "e",
         "e"},
        {"UTF-8 cut by a key",
         "\xC3"
         "f",
         "f"},
    };
    return cases;
}

TEST(KeyDecoder, EveryKeyGivesTheBytesOfTheDosKeyboard) {
    for (const KeyCase& c : keyCases()) EXPECT_EQ(decodeAll(c.sent), c.keys) << c.name;
}

// Up, ESC [ A, is tried as 1+2 and as 2+1 bytes. Rows of a single byte have no place to split and
// are passed over by the inner loop.
TEST(KeyDecoder, ASequenceSplitAnywhereDecodesAsWhole) {
    for (const KeyCase& c : keyCases()) {
        for (std::size_t split = 1; split < c.sent.size(); ++split) {
            TerminalInputDecoder decoder;
            DecodedInput out;
            decoder.feed(bytesOf(c.sent.substr(0, split)), milliseconds(0), out);
            // 49 ms is the last whole millisecond before the timeout, so the second part comes as
            // late as it may and must still join the first. This holds for the two bytes of a line
            // end and of a UTF-8 character too.
            decoder.feed(bytesOf(c.sent.substr(split)), milliseconds(49), out);
            decoder.expire(milliseconds(1000), out);
            EXPECT_EQ(keysOf(out), c.keys) << c.name << " split after " << split;
        }
    }
}

// The timeout has to start anew with each byte: the A of ESC [ A arrives at 80 ms, well past 50 ms
// from the ESC but only 40 ms after the [.
TEST(KeyDecoder, ByteByByteEachWithinTheTimeoutOfTheLast) {
    for (const KeyCase& c : keyCases()) {
        TerminalInputDecoder decoder;
        DecodedInput out;
        for (std::size_t i = 0; i < c.sent.size(); ++i) {
            decoder.feed(bytesOf(c.sent.substr(i, 1)), milliseconds(40 * static_cast<int>(i)), out);
        }
        // Has to lie behind the last byte of the longest row. At 40 ms a byte, the 26th already
        // comes at 1000 ms, so the moment used in the other tests would be too early here.
        decoder.expire(milliseconds(100000), out);
        EXPECT_EQ(keysOf(out), c.keys) << c.name;
    }
}

// A telnet client's line end arrives with its CR; a NUL or LF typed after Enter is a key.
TEST(KeyDecoder, ALineEndIsOneEnterOnlyWhileItsRestComesWithIt) {
    const struct {
        const char* name;
        std::string rest;
        // Counted from the CR, which is fed at 0 ms. The rows at 49 and 50 stand on both sides of
        // the timeout: at 49 the LF is swallowed as part of the line end, at 50 it is Ctrl+J.
        int afterMs;
        std::string keys;
    } cases[] = {
        {"LF within the timeout", "\n", 49, "\r"},
        {"NUL within the timeout", std::string(1, '\0'), 10, "\r"},
        {"Ctrl+J typed after Enter", "\n", 50, "\r\n"},
        {"Ctrl+Space typed a second after Enter", std::string(1, '\0'), 1000, "\r" + extended('\x03')},
    };
    for (const auto& c : cases) {
        TerminalInputDecoder decoder;
        DecodedInput out;
        decoder.feed(bytesOf("\r"), milliseconds(0), out);
        decoder.feed(bytesOf(c.rest), milliseconds(c.afterMs), out);
        decoder.expire(milliseconds(100000), out);
        EXPECT_EQ(keysOf(out), c.keys) << c.name;
    }
}

// While a sequence is unfinished the decoder gives no keys, but names the moment at which it will
// stop waiting. The final byte A completes Control+Up and clears the deadline, so a caller has
// nothing left to wait for.
TEST(KeyDecoder, IncompleteSequenceNeedsMore) {
    TerminalInputDecoder decoder;
    DecodedInput out;
    decoder.feed(bytesOf("\x1B[1;5"), milliseconds(0), out);
    EXPECT_TRUE(out.keys.empty());
    EXPECT_EQ(decoder.state(), TerminalInputDecoder::State::sequence);
    EXPECT_EQ(decoder.deadline(), milliseconds(50));
    decoder.feed(bytesOf("A"), milliseconds(10), out);
    EXPECT_EQ(keysOf(out), extended('\x8D'));
    EXPECT_EQ(decoder.deadline(), std::nullopt);
}

// Starting at 1000 ms shows that the deadline is reckoned from the time passed to feed and not
// from zero. Expiry one millisecond early must change nothing, and expiry at the deadline itself
// settles the ESC.
TEST(KeyDecoder, ALoneEscapeIsTheEscapeKeyOnceFiftyMillisecondsPass) {
    TerminalInputDecoder decoder;
    DecodedInput out;
    decoder.feed(bytesOf("\x1B"), milliseconds(1000), out);
    EXPECT_EQ(decoder.deadline(), milliseconds(1050));
    decoder.expire(milliseconds(1049), out);
    EXPECT_TRUE(out.keys.empty()) << "49 ms: it may still be a sequence";
    decoder.expire(milliseconds(1050), out);
    EXPECT_EQ(keysOf(out), "\x1B");
    EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST(KeyDecoder, AByteAtFortyNineMillisecondsStillBelongsToTheSequence) {
    TerminalInputDecoder decoder;
    DecodedInput out;
    decoder.feed(bytesOf("\x1B"), milliseconds(0), out);
    // ESC and a letter within the timeout are Alt with that letter, so the ESC gives no key byte
    // of its own.
    decoder.feed(bytesOf("b"), milliseconds(49), out);
    EXPECT_EQ(keysOf(out), extended('\x30')) << "Alt+B";
}

TEST(KeyDecoder, AByteAtFiftyMillisecondsFollowsTheEscapeKey) {
    TerminalInputDecoder decoder;
    DecodedInput out;
    decoder.feed(bytesOf("\x1B"), milliseconds(0), out);
    // There is no call to expire in between: feed itself has to settle what is overdue at the time
    // it is given before it takes the new byte. Otherwise a late read would turn Escape and b into
    // Alt+B.
    decoder.feed(bytesOf("b"), milliseconds(50), out);
    EXPECT_EQ(keysOf(out),
              "\x1B"
              "b");
}

// The [ at 49 ms moves the deadline from 50 to 99 ms, so the expiry at 98 ms finds nothing due and
// the B still completes Down. Measured from the ESC, the sequence would have been cut.
TEST(KeyDecoder, TheTimeoutRunsFromTheLastByte) {
    TerminalInputDecoder decoder;
    DecodedInput out;
    decoder.feed(bytesOf("\x1B"), milliseconds(0), out);
    decoder.feed(bytesOf("["), milliseconds(49), out);
    decoder.expire(milliseconds(98), out);
    decoder.feed(bytesOf("B"), milliseconds(98), out);
    EXPECT_EQ(keysOf(out), extended('\x50'));
}

// Each of these has gone too far to be a key typed by hand with Alt, so its bytes are thrown away,
// not given as text. The A that follows at 60 ms proves that the decoder is back at its start: it
// is a plain letter and not the end of an arrow. The last one is a box-drawing character lacking
// its third byte.
TEST(KeyDecoder, AnIncompleteSequenceThatTimesOutIsDropped) {
    for (const std::string held : {"\x1B[", "\x1B[1;", "\x1BO5", "\x1B[[", "\xE2\x95"}) {
        TerminalInputDecoder decoder;
        DecodedInput out;
        decoder.feed(bytesOf(held), milliseconds(0), out);
        decoder.expire(milliseconds(50), out);
        decoder.feed(bytesOf("A"), milliseconds(60), out);
        EXPECT_EQ(keysOf(out), "A") << "after " << held.size() << " held bytes";
    }
}

// Unlike the unfinished sequences that are dropped in the test above, the start of a string goes
// back to being keys when it times out. ESC P 1 $ becomes Alt+P's two bytes, then 1 and $, and no
// reply is made of the part.
TEST(KeyDecoder, AStringThatTimesOutUnfinishedIsTheKeysItWas) {
    // Alt+] (no key of the BIOS's) and Alt+P, then what was typed after them, with nothing asked.
    for (const auto& [held, keys] : {std::pair<std::string, std::string>{"\x1B]4;1", "4;1"},
                                     std::pair<std::string, std::string>{"\x1BP1$", std::string("\0\x19", 2) + "1$"}}) {
        TerminalInputDecoder decoder;
        DecodedInput out;
        decoder.feed(bytesOf(held), milliseconds(0), out);
        decoder.expire(milliseconds(50), out);
        EXPECT_EQ(keysOf(out), keys) << ::testing::PrintToString(held);
        EXPECT_TRUE(out.replies.empty());
    }
}

TEST(KeyDecoder, EscapeAfterEscapeWaitsForWhatFollows) {
    // rxvt's Alt+Up is ESC ESC [ A: two Escapes are known for two only once nothing follows.
    TerminalInputDecoder decoder;
    DecodedInput out;
    // Both bytes come in one feed, yet not even the first Escape is given at once: with a key's
    // sequence behind it, the second ESC would make the first one Alt. The pair is held and
    // settled together at 50 ms.
    decoder.feed(bytesOf("\x1B\x1B"), milliseconds(0), out);
    EXPECT_TRUE(out.keys.empty());
    EXPECT_EQ(decoder.deadline(), milliseconds(50));
    decoder.expire(milliseconds(49), out);
    EXPECT_TRUE(out.keys.empty());
    decoder.expire(milliseconds(50), out);
    EXPECT_EQ(keysOf(out), "\x1B\x1B");
}

TEST(KeyDecoder, RepliesAreKeptApartFromKeys) {
    TerminalInputDecoder decoder;
    DecodedInput out;
    const std::string input =
        "x\x1B]4;1;rgb:cdcd/0000/0000\x1B\\"
        "\x1B]4;2;rgb:0000/cdcd/0000\x07"
        "\x1BP>|tmux 3.3a\x1B\\"
        // xterm's own device attributes, all twelve parameters of them.
        "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c"
        // The state of a private mode (DECRPM).
        "\x1B[?1036;2$y"
        "y";
    decoder.feed(bytesOf(input), milliseconds(0), out);
    // The input has two y at its end: the first is the final byte of the mode report, and only the
    // second is a key.
    EXPECT_EQ(keysOf(out), "xy");
    const std::vector<TerminalReply> expected = {
        {TerminalReply::Kind::operatingSystemCommand, "4;1;rgb:cdcd/0000/0000"},
        {TerminalReply::Kind::operatingSystemCommand, "4;2;rgb:0000/cdcd/0000"},
        {TerminalReply::Kind::deviceControlString, ">|tmux 3.3a"},
        {TerminalReply::Kind::deviceAttributes, "64;1;2;6;9;15;16;17;18;21;22;28"},
        {TerminalReply::Kind::modeReport, "1036;2"},
    };
    EXPECT_EQ(out.replies, expected);
}

// The splits include the one between the ESC and the backslash of the ending, where the held ESC
// must be neither taken for the Escape key nor lost from the reply's end.
TEST(KeyDecoder, AReplySplitAcrossReadsIsStillOneReply) {
    const std::string reply = "\x1B]4;0;rgb:0000/0000/0000\x1B\\";
    for (std::size_t split = 1; split < reply.size(); ++split) {
        TerminalInputDecoder decoder;
        DecodedInput out;
        decoder.feed(bytesOf(reply.substr(0, split)), milliseconds(0), out);
        decoder.feed(bytesOf(reply.substr(split)), milliseconds(1), out);
        // Stops the test at once on a wrong count, because the next line reads the first reply and
        // there might be none.
        ASSERT_EQ(out.replies.size(), 1u) << "split after " << split;
        EXPECT_EQ(out.replies[0].body, "4;0;rgb:0000/0000/0000");
        EXPECT_TRUE(out.keys.empty());
    }
}

TEST(KeyDecoder, KeysTypedAfterWhatLooksLikeAStringAreTheKeysTheyWere) {
    // Alt+] and Alt+Shift+P look like the start of a string; what follows is no answer's, so all
    // of it is keys: Alt+] gives no key byte, Alt+P its scan code.
    EXPECT_EQ(decodeAll("\x1B]ab\rc"), "ab\rc");
    // The bytes given back go through the usual key decoding, not out as they came: the DEL at the
    // end becomes a Backspace.
    EXPECT_EQ(decodeAll("\x1BPxy\x7F"), std::string("\0\x19", 2) + "xy\b");
    // An ESC inside the string that does not end it starts a sequence of its own, so the arrow is
    // still an arrow after the letters are given back.
    EXPECT_EQ(decodeAll("\x1B]ab\x1B[A"), "ab" + extended('\x48'));
}

// The whole string is skipped up to its BEL, not merely cut at the limit: none of the x bytes past
// the maximum length may show up as keys, and the z right after the BEL is a key again. Everything
// is fed at one moment, so the timeout has no part in it.
TEST(KeyDecoder, AnOverlongStringIsDropped) {
    TerminalInputDecoder decoder;
    DecodedInput out;
    // Shaped like a palette answer all the way, but longer than any.
    const std::string input = "\x1B]4;" + std::string(InputSequenceReader::MaxStringLength + 1, 'x') + "\x07z";
    decoder.feed(bytesOf(input), milliseconds(0), out);
    EXPECT_TRUE(out.replies.empty());
    EXPECT_EQ(keysOf(out), "z");
}

// These four bytes would be strays in UTF-8 and give nothing, but here each passes through
// unchanged. In UTF-8 it takes C3 A9 to give the same 82 as the first of them.
TEST(KeyDecoder, CodePageInputTakesEveryByteAsItsCharacter) {
    EXPECT_EQ(decodeAll("\x82\x9C\xA4\xFF", TextEncoding::codePage437), "\x82\x9C\xA4\xFF");
    // The encoding changes only how characters are read: arrows and the DEL for Backspace are
    // decoded as they are in UTF-8.
    EXPECT_EQ(decodeAll("\x1B[A\x7F", TextEncoding::codePage437), extended('\x48') + "\b");
}

}  // namespace
}  // namespace zem
