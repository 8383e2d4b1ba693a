// The keys of compiled terminfo entries: entries made here byte by byte as term(5) lays them
// out, in both formats and with extended names; damaged entries of every kind, which must give
// nothing; the search of the directories; and the entries installed on this machine, where
// they are.

#include "terminal/input/terminfo_keys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/temp_directory.h"
#include "terminal/input/input_decoder.h"

namespace zem {

// Found by the failure messages through the key's namespace; this file's own.
static void PrintTo(const DescribedKey& key, std::ostream* os) {
    *os << ::testing::PrintToString(key.sequence) << " key " << static_cast<int>(key.key)
        << (key.modifiers.shift ? " shift" : "") << (key.modifiers.alt ? " alt" : "")
        << (key.modifiers.control ? " control" : "");
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::TempDirectory;
using test_support::writeWholeFile;

constexpr KeyModifiers Plain{};
constexpr KeyModifiers Shift{.shift = true};
constexpr KeyModifiers Alt{.alt = true};
constexpr KeyModifiers Control{.control = true};
constexpr KeyModifiers ShiftControl{.shift = true, .control = true};
constexpr KeyModifiers AllThree{.shift = true, .alt = true, .control = true};

// Places of a few standard string capabilities in the entry's string section.
constexpr std::size_t ClearScreen = 5;
constexpr std::size_t CursorAddress = 10;
constexpr std::size_t KeyDelete = 59;
constexpr std::size_t KeyF1 = 66;
// Places follow the order of the capability table, not the numbers on the keys: F10 comes right
// after F1, while F12 is far off at 217. None of these can be worked out from another.
constexpr std::size_t KeyF10 = 67;
constexpr std::size_t KeyHome = 76;
constexpr std::size_t KeyUp = 87;
constexpr std::size_t KeyBackTab = 148;
constexpr std::size_t KeyEnd = 164;
constexpr std::size_t KeyShiftLeft = 201;
constexpr std::size_t KeyF12 = 217;

// Writes the low byte first, whatever the byte order of the machine. Negative values come out in
// two's complement, so -1 becomes FF FF and -2 becomes FE FF, the marks for an absent and a
// cancelled capability. 0432 becomes 1A 01.
void putShort(Bytes& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// A wide number is its low half and then its high half, so 0x1000000 is written 00 00 00 01 and -1
// stays -1 as FF FF FF FF. Without `wide` the high half is dropped, and 0x10000 would be written
// as 0.
void putNumber(Bytes& bytes, int value, bool wide) {
    putShort(bytes, value);
    if (wide) putShort(bytes, value >> 16);
}

// The closing NUL counts towards the sizes and offsets of the tables, so an empty text still takes
// one byte and has an offset of its own.
void putText(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

// Evenness is judged from the start of the entry, so `bytes` must be the whole entry so far and
// not one section built apart.
void padToShort(Bytes& bytes) {
    if (bytes.size() % 2 != 0) bytes.push_back(0);
}

// A compiled entry, laid out from its parts as term(5) describes it.
struct Entry {
    bool wideNumbers = false;  // magic 01036 and 32-bit numbers, else 0432 and 16-bit
    std::string names = "zt|zem test";
    std::vector<bool> booleans = {true};
    std::vector<int> numbers = {80};
    // By place in the string section; one without a value is written as `missing`.
    std::map<std::size_t, std::optional<std::string>> strings;
    // The extended section, written when any of it is given.
    std::vector<std::string> extendedBooleans;
    std::vector<std::pair<std::string, int>> extendedNumbers;
    std::vector<std::pair<std::string, std::optional<std::string>>> extendedStrings;
    int missing = -1;  // absent; -2 is cancelled

    Bytes bytes() const {
        Bytes out;
        // The offsets must reach the highest place used and no further; the map is sorted, so its
        // last key is that place. With KeyF12 the highest, 218 offsets are written, and the places
        // not named in the map keep the -1 they are filled with.
        const std::size_t offsetCount = strings.empty() ? 0 : strings.rbegin()->first + 1;
        std::vector<int> offsets(offsetCount, -1);
        Bytes table;
        for (const auto& [place, text] : strings) {
            // The offset is taken before the text is added, so it points at the text's first byte.
            // In the legacy entry ClearScreen gets 0, and its seven bytes and NUL put KeyDelete at
            // 8. A missing string adds nothing to the table.
            offsets[place] = text ? static_cast<int>(table.size()) : missing;
            if (text) putText(table, *text);
        }
        putShort(out, wideNumbers ? 01036 : 0432);
        // The size of the names includes their NUL: "zt" gives 3.
        putShort(out, static_cast<int>(names.size() + 1));
        putShort(out, static_cast<int>(booleans.size()));
        putShort(out, static_cast<int>(numbers.size()));
        putShort(out, static_cast<int>(offsetCount));
        putShort(out, static_cast<int>(table.size()));
        putText(out, names);
        for (const bool b : booleans) out.push_back(b ? 1 : 0);
        // The numbers must start on an even byte. With the default names, 12 bytes of header, 12
        // of names and one boolean make 25, so one byte of padding follows.
        padToShort(out);
        for (const int n : numbers) putNumber(out, n, wideNumbers);
        for (const int o : offsets) putShort(out, o);
        out.insert(out.end(), table.begin(), table.end());
        // Nothing is padded here, so an entry without extended names ends with the NUL of its last
        // string. The test that overwrites the last byte to leave a string open depends on this.
        if (extendedBooleans.empty() && extendedNumbers.empty() && extendedStrings.empty()) return out;

        // Values first in the extended table, then every name, booleans' and numbers' first.
        Bytes values;
        Bytes nameTable;
        std::vector<int> valueOffsets;
        std::vector<int> nameOffsets;
        // Name offsets count from the first name, not from the start of the extended table, which
        // is why names are gathered in a table of their own and joined on after the values.
        auto addName = [&](const std::string& name) {
            nameOffsets.push_back(static_cast<int>(nameTable.size()));
            putText(nameTable, name);
        };
        // A name belongs to its value by position alone. The names must go booleans, numbers,
        // strings, in the same order as the values are written, or a key's name would be matched
        // with another capability.
        for (const auto& name : extendedBooleans) addName(name);
        for (const auto& [name, value] : extendedNumbers) addName(name);
        for (const auto& [name, value] : extendedStrings) {
            addName(name);
            // A missing value has its negative mark for an offset and no bytes in the table, yet
            // its name is still written, so the offsets of values and names stay in step.
            valueOffsets.push_back(value ? static_cast<int>(values.size()) : missing);
            if (value) putText(values, *value);
        }
        padToShort(out);
        putShort(out, static_cast<int>(extendedBooleans.size()));
        putShort(out, static_cast<int>(extendedNumbers.size()));
        putShort(out, static_cast<int>(extendedStrings.size()));
        // The header counts the strings really in the table: the values that are present and all
        // the names. The entry written by hand has 2 values and 3 names, hence 5; two extended
        // strings with one of them absent give 1 + 2 = 3.
        const auto present = std::count_if(valueOffsets.begin(), valueOffsets.end(), [](int o) { return o >= 0; });
        putShort(out, static_cast<int>(present + static_cast<long>(nameOffsets.size())));
        putShort(out, static_cast<int>(values.size() + nameTable.size()));
        for (std::size_t i = 0; i < extendedBooleans.size(); ++i) out.push_back(1);
        // The extended booleans are single bytes too, so the numbers and offsets after them need
        // the same padding as in the standard section.
        padToShort(out);
        for (const auto& [name, value] : extendedNumbers) putNumber(out, value, wideNumbers);
        // The offsets of the values come before those of the names, the same order as the two
        // halves of the table below.
        for (const int o : valueOffsets) putShort(out, o);
        for (const int o : nameOffsets) putShort(out, o);
        out.insert(out.end(), values.begin(), values.end());
        out.insert(out.end(), nameTable.begin(), nameTable.end());
        return out;
    }
};

// An entry with 32-bit numbers and two extended keys, written out byte by byte.
const Bytes WideEntryBytes = {
    0x1E,
    0x02,  // magic 01036
    0x03,
    0x00,  // names: 3 bytes
    0x00,
    0x00,  // no booleans
    0x01,
    0x00,  // one number
    0x00,
    0x00,  // no strings
    0x00,
    0x00,  // an empty string table
    'z',
    't',
    0x00,  // the name
    0x00,  // to an even byte
    0x50,
    0x00,
    0x00,
    0x00,  // cols#80, 32 bits
    // The extended section.
    0x01,
    0x00,  // one boolean
    0x00,
    0x00,  // no numbers
    0x02,
    0x00,  // two strings
    0x05,
    0x00,  // five strings in the table: two values and three names
    0x17,
    0x00,  // a table of 23 bytes
    0x01,  // AX
    0x00,  // to an even byte
    0x00,
    0x00,
    0x07,
    0x00,  // the strings at 0 and 7
    0x00,
    0x00,
    0x03,
    0x00,
    0x08,
    0x00,  // the names at 0, 3 and 8 after the strings
    0x1B,
    '[',
    '1',
    ';',
    '5',
    'A',
    0x00,  // kUP5
    0x1B,
    '[',
    'b',
    0x00,  // kDN
    'A',
    'X',
    0x00,
    'k',
    'U',
    'P',
    '5',
    0x00,
    'k',
    'D',
    'N',
    0x00,
};

// The digit after a name is one more than a sum of shift 1, alt 2 and control 4, so kUP5 is 4,
// control alone. A name with no digit, as kDN here, is the shifted key.
const std::vector<DescribedKey> WideEntryKeys = {
    {"\x1B[1;5A", NamedKey::up, Control},
    {"\x1B[b", NamedKey::down, Shift},
};

// The strings cover both sides of the choice: ClearScreen is a string but no key, KeyHome is a key
// with an empty string, and the other eight must come out as LegacyEntryKeys. Some sequences are
// unusual ones, such as End as \x1B[8~, so a result cannot come from the common xterm sequences.
Entry legacyEntryWithKeys() {
    Entry entry;
    entry.strings = {
        {ClearScreen, "\x1B[H\x1B[2J"}, {KeyDelete, "\x1B[3~"}, {KeyF1, "\x1BOP"},
        {KeyF10, "\x1B[21~"},           {KeyHome, ""},          {KeyUp, "\x1BOA"},
        {KeyBackTab, "\x1B[Z"},         {KeyEnd, "\x1B[8~"},    {KeyShiftLeft, "\x1B[d"},
        {KeyF12, "\x1B[24~"},
    };
    return entry;
}

// The plain keys first, in the order the reader takes them; an empty string is no key.
const std::vector<DescribedKey> LegacyEntryKeys = {
    {"\x1BOA", NamedKey::up, Plain},      {"\x1B[8~", NamedKey::end, Plain},  {"\x1B[3~", NamedKey::deleteKey, Plain},
    {"\x1BOP", NamedKey::f1, Plain},      {"\x1B[21~", NamedKey::f10, Plain}, {"\x1B[24~", NamedKey::f12, Plain},
    {"\x1B[Z", NamedKey::backTab, Plain}, {"\x1B[d", NamedKey::left, Shift},
};

// Most other tests build their entries with Entry::bytes, so a mistake there could hide the same
// mistake in the reader. Comparing its output with bytes written by hand ties the writer to the
// format itself.
TEST(TerminfoEntry, TheWriterHereLaysEntriesOutAsWrittenByHand) {
    Entry entry;
    entry.wideNumbers = true;
    entry.names = "zt";
    entry.booleans = {};
    entry.extendedBooleans = {"AX"};
    entry.extendedStrings = {{"kUP5", "\x1B[1;5A"}, {"kDN", "\x1B[b"}};
    EXPECT_EQ(entry.bytes(), WideEntryBytes);
}

TEST(TerminfoEntry, ALegacyEntryGivesItsCursorEditingAndFunctionKeys) {
    EXPECT_EQ(keysOfTerminfoEntry(legacyEntryWithKeys().bytes()), LegacyEntryKeys);
}

TEST(TerminfoEntry, SaysWhetherItPlacesTheCursor) {
    Entry withCursor = legacyEntryWithKeys();
    withCursor.strings[CursorAddress] = "\x1B[%i%p1%d;%p2%dH";
    EXPECT_EQ(entryPlacesTheCursor(withCursor.bytes()), true);
    EXPECT_EQ(entryPlacesTheCursor(legacyEntryWithKeys().bytes()), false) << "keys, but no cup: a dumb terminal's";
    Entry cancelled = legacyEntryWithKeys();
    // The place is in the map without a value, so it is written as `missing`, here -2. A cancelled
    // cup must count as none, just as an absent one does.
    cancelled.strings[CursorAddress] = std::nullopt;
    cancelled.missing = -2;
    EXPECT_EQ(entryPlacesTheCursor(cancelled.bytes()), false);
    // The magic is right but the header stops after three bytes. The answer is then nullopt, which
    // callers can tell from the false of a whole entry that has no cup.
    EXPECT_EQ(entryPlacesTheCursor(Bytes{0x1A, 0x01, 0x05}), std::nullopt) << "no whole entry";
}

struct ColoursCase {
    const char* what;
    bool wideNumbers;
    std::vector<int> numbers;  // cols, it, lines, lh, lm, xmc, pb, vt, wsl, nlab, lh, lw, ma, colors
    std::optional<int> colours;

    friend void PrintTo(const ColoursCase& c, std::ostream* os) { *os << c.what; }
};

// The number of colours is the fourteenth number, index 13, so the twelve or so before it only
// hold its place. Absent, cancelled and beyond the end of a short list must all give nullopt
// rather than a negative count or a byte of the next section.
const ColoursCase ColoursCases[] = {
    {"eight colours", false, {80, 8, 24, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 8}, 8},
    {"256 colours in 32-bit numbers", true, {80, 8, 24, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 256}, 256},
    {"16 million colours need 32 bits",
     true,
     {80, 8, 24, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0x1000000},
     0x1000000},
    {"colors absent", false, {80, 8, 24, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, std::nullopt},
    {"colors cancelled", false, {80, 8, 24, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -2}, std::nullopt},
    {"fewer numbers than colors's place", false, {80, 8, 24}, std::nullopt},
};

class TerminfoColours : public ::testing::TestWithParam<ColoursCase> {};

TEST_P(TerminfoColours, AreTheEntrysNumberOfColours) {
    const ColoursCase& c = GetParam();
    Entry entry = legacyEntryWithKeys();
    entry.wideNumbers = c.wideNumbers;
    entry.numbers = c.numbers;
    EXPECT_EQ(entryColours(entry.bytes()), c.colours);
}

INSTANTIATE_TEST_SUITE_P(Entries, TerminfoColours, ::testing::ValuesIn(ColoursCases),
                         test_support::NamedAfter<&ColoursCase::what>{});

TEST(TerminfoEntry, NoWholeEntryHasNoColours) { EXPECT_EQ(entryColours(Bytes{0x1A, 0x01, 0x05}), std::nullopt); }

TEST(TerminfoEntry, AnEntryWithWideNumbersGivesTheKeysOfItsExtendedNames) {
    EXPECT_EQ(keysOfTerminfoEntry(WideEntryBytes), WideEntryKeys);
}

// The number 0x10000 takes four bytes in one format and two in the other, where it is written as
// 0, so a reader with the wrong width would look for the strings in the wrong place. The extended
// number U8 puts a name ahead of kRIT5's, which shows that names of numbers are passed over when
// strings are matched.
TEST(TerminfoEntry, BothFormatsReadTheSameEntryAlike) {
    for (const bool wide : {false, true}) {
        Entry entry = legacyEntryWithKeys();
        entry.wideNumbers = wide;
        entry.numbers = {80, 24, 0x10000};
        entry.extendedNumbers = {{"U8", 1}};
        entry.extendedStrings = {{"kRIT5", "\x1B[1;5C"}};
        std::vector<DescribedKey> expected = LegacyEntryKeys;
        expected.push_back({"\x1B[1;5C", NamedKey::right, Control});
        EXPECT_EQ(keysOfTerminfoEntry(entry.bytes()), expected) << (wide ? "01036" : "0432");
    }
}

struct NameCase {
    std::string name;
    std::optional<DescribedKey> key;  // with the sequence "\x1B[X"
};

// Digits 2 to 8 stand for the seven mixes of shift, alt and control: kRIT6 is 6 - 1 = 5, shift and
// control, and kEND7 is 6, alt and control. 1 would mean no modifier and 9 one beyond these three,
// so both are refused, as are two digits, a letter for a digit, and names of no key known here.
const NameCase ExtendedNameCases[] = {
    {"kUP", DescribedKey{"\x1B[X", NamedKey::up, Shift}},
    {"kUP2", DescribedKey{"\x1B[X", NamedKey::up, Shift}},
    {"kUP3", DescribedKey{"\x1B[X", NamedKey::up, Alt}},
    {"kDN5", DescribedKey{"\x1B[X", NamedKey::down, Control}},
    {"kRIT6", DescribedKey{"\x1B[X", NamedKey::right, ShiftControl}},
    {"kLFT8", DescribedKey{"\x1B[X", NamedKey::left, AllThree}},
    {"kHOM5", DescribedKey{"\x1B[X", NamedKey::home, Control}},
    {"kEND7", DescribedKey{"\x1B[X", NamedKey::end, KeyModifiers{.alt = true, .control = true}}},
    {"kIC5", DescribedKey{"\x1B[X", NamedKey::insert, Control}},
    {"kDC6", DescribedKey{"\x1B[X", NamedKey::deleteKey, ShiftControl}},
    {"kPRV5", DescribedKey{"\x1B[X", NamedKey::pageUp, Control}},
    {"kNXT3", DescribedKey{"\x1B[X", NamedKey::pageDown, Alt}},
    {"kUP9", std::nullopt},
    {"kUP1", std::nullopt},
    {"kUP55", std::nullopt},
    {"kUPx", std::nullopt},
    {"kFND5", std::nullopt},
    {"kf13", std::nullopt},
    {"Cr", std::nullopt},
};

TEST(TerminfoEntry, ExtendedNamesGiveTheKeyAndXtermsModifiers) {
    for (const NameCase& c : ExtendedNameCases) {
        Entry entry;
        entry.extendedStrings = {{c.name, "\x1B[X"}};
        std::vector<DescribedKey> expected;
        if (c.key) expected.push_back(*c.key);
        // A name that is not taken still leaves a whole entry, so the result is an empty list and
        // not nullopt.
        EXPECT_EQ(keysOfTerminfoEntry(entry.bytes()), expected) << c.name;
    }
}

TEST(TerminfoEntry, AnEntryCutShortIsNoEntry) {
    const Bytes whole = WideEntryBytes;
    // Cut at the end of the standard section, what is left is an entry of its own.
    constexpr std::size_t StandardSectionEnd = 20;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const auto keys = keysOfTerminfoEntry(std::span(whole).first(length));
        if (length == StandardSectionEnd) {
            EXPECT_EQ(keys, std::vector<DescribedKey>{});
        } else {
            EXPECT_EQ(keys, std::nullopt) << "cut at " << length;
        }
    }
}

struct Damage {
    std::string what;
    std::size_t at;  // byte of WideEntryBytes
    std::vector<std::uint8_t> bytes;

    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }
};

// Each case overwrites one or two bytes and leaves the length at 65. Several sit right on the
// limit: a table of 0x18 is one byte more than the 23 there are, offset 0x17 is the first past
// that table, and a name's offset 0x0C is the first past the 12 bytes of names. The legacy magic
// makes the number two bytes long, so the extended header is read from byte 18 instead of 20 and
// its sizes no longer fit.
const Damage Damages[] = {
    {"a magic of neither format", 0, {0x1A, 0x03}},
    {"the legacy magic with 32-bit numbers", 0, {0x1A, 0x01}},
    {"a negative name size", 2, {0xFF, 0xFF}},
    {"names past the end", 2, {0x00, 0x10}},
    {"a negative count of numbers", 6, {0xFE, 0xFF}},
    {"more strings than bytes", 8, {0xFF, 0x7F}},
    {"a string table past the end", 10, {0x00, 0x40}},
    {"a negative count of extended strings", 24, {0xFF, 0xFF}},
    {"more extended booleans than bytes", 20, {0x40, 0x00}},
    {"an extended table past the end", 28, {0x18, 0x00}},
    {"a string's offset past the table", 32, {0x17, 0x00}},
    {"a string's offset below -2", 32, {0xFD, 0xFF}},
    {"a name's offset past the table", 38, {0x0C, 0x00}},
    {"a name with no end", 64, {'X'}},
};

class TerminfoDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(TerminfoDamageTest, ADamagedEntryIsNoEntry) {
    Bytes damaged = WideEntryBytes;
    std::copy(GetParam().bytes.begin(), GetParam().bytes.end(), damaged.begin() + static_cast<long>(GetParam().at));
    EXPECT_EQ(keysOfTerminfoEntry(damaged), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Damages, TerminfoDamageTest, ::testing::ValuesIn(Damages),
                         test_support::NamedAfter<&Damage::what>{});

TEST(TerminfoEntry, AStandardStringRunningOutOfItsTableIsNoEntry) {
    Bytes bytes = legacyEntryWithKeys().bytes();
    // With this entry the last byte belongs to KeyF12's string, the highest place in the map, and
    // there is no extended section after it to supply another NUL.
    bytes.back() = 'x';  // the last string's NUL
    EXPECT_EQ(keysOfTerminfoEntry(bytes), std::nullopt);
}

TEST(TerminfoEntry, AnAbsentOrCancelledStringIsNoKey) {
    for (const int missing : {-1, -2}) {
        Entry entry;
        entry.missing = missing;
        entry.strings = {{KeyUp, std::nullopt}, {KeyF1, "\x1BOP"}};
        // The names follow the strings that are there: a missing one takes no room.
        entry.extendedStrings = {{"kUP5", std::nullopt}, {"kDN5", "\x1B[1;5B"}};
        const std::vector<DescribedKey> expected = {{"\x1BOP", NamedKey::f1, Plain},
                                                    {"\x1B[1;5B", NamedKey::down, Control}};
        EXPECT_EQ(keysOfTerminfoEntry(entry.bytes()), expected) << missing;
    }
}

TEST(TerminfoEntry, BytesAfterTheExtendedSectionMakeItNoEntry) {
    Bytes bytes = WideEntryBytes;
    // The entry is 65 bytes long, so this zero would bring it to an even length; even such a byte,
    // which looks like padding, is not accepted.
    bytes.push_back(0);
    EXPECT_EQ(keysOfTerminfoEntry(bytes), std::nullopt);
}

// A directory tree of entries for the search, and the places that point into it.
class TerminfoSearchTest : public ::testing::Test {
protected:
    std::string directory(const std::string& name) {
        const auto path = temp_ / name;
        std::filesystem::create_directories(path);
        return path.string();
    }
    // The caller names the subdirectory, so an entry can be filed under its first letter, under
    // the hexadecimal code, or where no search should find it.
    void install(const std::string& under, const std::string& letter, const std::string& term, const Bytes& bytes) {
        std::filesystem::create_directories(std::filesystem::path(under) / letter);
        // The length is passed along because the entry is full of NULs, and a view made from the
        // pointer alone would stop at the first.
        writeWholeFile(std::filesystem::path(under) / letter / term,
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Each test gives every directory its own sequence for F1, so the key that comes back tells
    // which file was read.
    static Bytes entryWithF1(const std::string& sequence) {
        Entry entry;
        entry.strings = {{KeyF1, sequence}};
        return entry.bytes();
    }
    static std::vector<DescribedKey> f1As(const std::string& sequence) { return {{sequence, NamedKey::f1, Plain}}; }

    TempDirectory temp_;
};

// An empty item in the list, between the two colons here, stands for /usr/share/terminfo. That
// directory then comes twice, as repeats are kept, and the system's directories close the list
// whatever the other places are.
TEST_F(TerminfoSearchTest, TheDirectoriesComeInTheirOrder) {
    const TerminfoPlaces places{.term = "zt", .terminfo = "/a", .home = "/h", .terminfoDirs = "/b::/c"};
    const std::vector<std::string> expected = {"/a",
                                               "/h/.terminfo",
                                               "/b",
                                               "/usr/share/terminfo",
                                               "/c",
                                               "/etc/terminfo",
                                               "/lib/terminfo",
                                               "/usr/share/terminfo"};
    EXPECT_EQ(terminfoDirectories(places), expected);
    EXPECT_EQ(terminfoDirectories({.term = "zt"}),
              (std::vector<std::string>{"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}));
}

TEST_F(TerminfoSearchTest, TheFirstPlaceThatHoldsTheEntryGivesIt) {
    const std::string first = directory("first");
    const std::string home = directory("home");
    const std::string listed = directory("listed");
    install(home + "/.terminfo", "z", "zt", entryWithF1("\x1B[home"));
    install(listed, "z", "zt", entryWithF1("\x1B[listed"));
    // The first directory exists but has no entry yet, so the search must go on to the home
    // directory and stop there, before the listed one. Once an entry is installed in the first,
    // the same call must give that one.
    EXPECT_EQ(terminfoKeys({.term = "zt", .terminfo = first, .home = home, .terminfoDirs = listed}), f1As("\x1B[home"));
    install(first, "z", "zt", entryWithF1("\x1B[first"));
    EXPECT_EQ(terminfoKeys({.term = "zt", .terminfo = first, .home = home, .terminfoDirs = listed}),
              f1As("\x1B[first"));
}

TEST_F(TerminfoSearchTest, AnEntryIsFoundUnderItsFirstLettersCodeInHexadecimal) {
    const std::string hashed = directory("hashed");
    // The code of 'z' is 0x7A, so the subdirectory is 7a, in lower case.
    install(hashed, "7a", "zt", entryWithF1("\x1B[hex"));
    EXPECT_EQ(terminfoKeys({.term = "zt", .terminfo = hashed}), f1As("\x1B[hex"));
}

TEST_F(TerminfoSearchTest, AFileThatIsNoEntryIsPassedOver) {
    const std::string broken = directory("broken");
    const std::string good = directory("good");
    install(broken, "z", "zt", Bytes{0x1A, 0x01, 0xFF});
    install(good, "z", "zt", entryWithF1("\x1B[good"));
    EXPECT_EQ(terminfoKeys({.term = "zt", .terminfo = broken, .terminfoDirs = good}), f1As("\x1B[good"));
}

TEST_F(TerminfoSearchTest, AFileLargerThanAnyEntryIsPassedOver) {
    const std::string large = directory("large");
    Bytes bytes = entryWithF1("\x1B[large");
    // One byte over the limit tests the size check; at exactly the limit the file may be read, but
    // the zeros after the entry still make it no entry. The result is an empty list both times,
    // since terminfoKeys gives no keys when no directory has a usable entry.
    bytes.resize(MaxTerminfoEntrySize + 1, 0);  // a valid entry, and then more
    install(large, "z", "zt", bytes);
    EXPECT_EQ(terminfoKeys({.term = "zt", .terminfo = large}), std::vector<DescribedKey>{});
    bytes.resize(MaxTerminfoEntrySize);
    install(large, "z", "zt", bytes);
    EXPECT_EQ(terminfoKeys({.term = "zt", .terminfo = large}), std::vector<DescribedKey>{}) << "trailing bytes";
}

TEST_F(TerminfoSearchTest, AFifoOrADirectoryUnderTheNameIsPassedOver) {
    const std::string odd = directory("odd");
    const std::string good = directory("good");
    std::filesystem::create_directories(std::filesystem::path(odd) / "z");
    // Opening a FIFO to read waits until something opens it to write, and nothing here does, so a
    // search that simply opened it would hang the test. The directory under 7a puts an odd file in
    // the other place where the entry is looked for.
    ASSERT_EQ(::mkfifo((std::filesystem::path(odd) / "z" / "zt").c_str(), 0600), 0);
    std::filesystem::create_directories(std::filesystem::path(odd) / "7a" / "zt");
    install(good, "z", "zt", entryWithF1("\x1B[good"));
    EXPECT_EQ(terminfoKeys({.term = "zt", .terminfo = odd, .terminfoDirs = good}), f1As("\x1B[good"));
}

TEST_F(TerminfoSearchTest, ANameThatLeadsOutOfTheDirectoryFindsNothing) {
    const std::string root = directory("root");
    install(root, "z", "zt", entryWithF1("\x1B[root"));
    install(root + "/z", "x", "zt", entryWithF1("\x1B[deeper"));
    // Joined without a check, "../z/zt" would lead from root/z through its "." subdirectory to
    // root/z/zt, which is a real entry; finding its key would show that the name was followed out
    // of the directory. The empty name has no first letter to look under.
    for (const std::string term : {"", "x/zt", "../z/zt", ".", ".."}) {
        EXPECT_EQ(terminfoKeys({.term = term, .terminfo = root + "/z"}), std::vector<DescribedKey>{}) << term;
    }
}

// The entries installed here, read as the program reads them; skipped where absent.
struct InstalledCase {
    std::string term;
    std::vector<DescribedKey> someKeys;
    std::string typed;  // keys the terminal sends
    std::string dosKeys;

    friend void PrintTo(const InstalledCase& c, std::ostream* os) { *os << c.term; }
};

// The NUL is built with a count because a string made from a literal would end at it and lose the
// first of the two bytes.
std::string extended(char scanCode) { return std::string(1, '\0') + scanCode; }

// Only some keys are listed, as installed entries may hold more and differ between systems. In the
// first case the Up key and then Up with control are typed, and they must come out as 48 and 8D,
// each after a NUL.
const InstalledCase InstalledCases[] = {
    {"xterm",
     {{"\x1BOA", NamedKey::up, Plain}, {"\x1BOP", NamedKey::f1, Plain}, {"\x1B[1;5A", NamedKey::up, Control}},
     "\x1BOA\x1B[1;5A",
     extended('\x48') + extended('\x8D')},
    {"xterm-256color",  // with 32-bit numbers
     {{"\x1B[24~", NamedKey::f12, Plain},
      {"\x1B[1;2D", NamedKey::left, Shift},
      {"\x1B[3;5~", NamedKey::deleteKey, Control}},
     "\x1B[3;5~",
     extended('\x93')},
    {"rxvt-unicode",
     {{"\x1B[11~", NamedKey::f1, Plain},
      {"\x1B[7~", NamedKey::home, Plain},
      {"\x1B[3$", NamedKey::deleteKey, Shift},
      {"\x1BOa", NamedKey::up, Control},
      {"\x1B[a", NamedKey::up, Shift}},
     "\x1BOa\x1B[5^",
     extended('\x8D') + extended('\x84')},
};

class InstalledEntryTest : public ::testing::TestWithParam<InstalledCase> {};

TEST_P(InstalledEntryTest, TheInstalledEntryGivesItsKeys) {
    const InstalledCase& c = GetParam();
    const TerminfoPlaces places{.term = c.term};
    bool installed = false;
    for (const std::string& dir : terminfoDirectories(places)) {
        installed = installed || std::filesystem::exists(std::filesystem::path(dir) / c.term.substr(0, 1) / c.term);
    }
    // A machine without the entry says nothing about the reader, so the case is skipped and not
    // failed.
    if (!installed) GTEST_SKIP() << c.term << " has no compiled entry here";
    const std::vector<DescribedKey> keys = terminfoKeys(places);
    for (const DescribedKey& key : c.someKeys) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << ::testing::PrintToString(key);
    }
    // The decoder is given the keys just read, so this follows the whole way from the entry on
    // disk to the bytes handed on. The sequences typed are complete, so their keys are expected
    // without the decoder's timeout being run out.
    TerminalInputDecoder decoder(TextEncoding::utf8, keys);
    DecodedInput out;
    decoder.feed(std::span(reinterpret_cast<const std::uint8_t*>(c.typed.data()), c.typed.size()),
                 std::chrono::milliseconds(0), out);
    EXPECT_EQ(std::string(out.keys.begin(), out.keys.end()), c.dosKeys);
}

INSTANTIATE_TEST_SUITE_P(Installed, InstalledEntryTest, ::testing::ValuesIn(InstalledCases),
                         test_support::NamedAfter<&InstalledCase::term>{});

}  // namespace
}  // namespace zem
