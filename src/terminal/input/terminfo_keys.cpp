#include "terminal/input/terminfo_keys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace zem {
namespace {

constexpr int LegacyMagic = 0432;
constexpr int WideNumbersMagic = 01036;
constexpr int AbsentOffset = -1;
constexpr int CancelledOffset = -2;
constexpr std::size_t HeaderShorts = 6;
constexpr std::size_t MaxTermLength = 255;
// cup, the standard string that places the cursor.
constexpr std::size_t CursorAddressIndex = 10;
// The numbers' index of max_colors (colors).
constexpr std::size_t ColoursIndex = 13;

constexpr KeyModifiers Plain{};
constexpr KeyModifiers Shift{.shift = true};

// A standard string capability, by its place in the entry's string section.
struct StandardKey {
    std::size_t index;
    NamedKey key;
    KeyModifiers modifiers;
};

// The plain keys ahead of the shifted ones, so that where an entry gives two keys one
// sequence, the plain key is the one taken.
constexpr StandardKey StandardKeys[] = {
    {87, NamedKey::up, Plain},          // kcuu1
    {61, NamedKey::down, Plain},        // kcud1
    {83, NamedKey::right, Plain},       // kcuf1
    {79, NamedKey::left, Plain},        // kcub1
    {76, NamedKey::home, Plain},        // khome
    {164, NamedKey::end, Plain},        // kend
    {77, NamedKey::insert, Plain},      // kich1
    {59, NamedKey::deleteKey, Plain},   // kdch1
    {82, NamedKey::pageUp, Plain},      // kpp
    {81, NamedKey::pageDown, Plain},    // knp
    {66, NamedKey::f1, Plain},          // kf1
    {68, NamedKey::f2, Plain},          // kf2
    {69, NamedKey::f3, Plain},          // kf3
    {70, NamedKey::f4, Plain},          // kf4
    {71, NamedKey::f5, Plain},          // kf5
    {72, NamedKey::f6, Plain},          // kf6
    {73, NamedKey::f7, Plain},          // kf7
    {74, NamedKey::f8, Plain},          // kf8
    {75, NamedKey::f9, Plain},          // kf9
    {67, NamedKey::f10, Plain},         // kf10
    {216, NamedKey::f11, Plain},        // kf11
    {217, NamedKey::f12, Plain},        // kf12
    {148, NamedKey::backTab, Plain},    // kcbt
    {201, NamedKey::left, Shift},       // kLFT
    {210, NamedKey::right, Shift},      // kRIT
    {199, NamedKey::home, Shift},       // kHOM
    {194, NamedKey::end, Shift},        // kEND
    {200, NamedKey::insert, Shift},     // kIC
    {191, NamedKey::deleteKey, Shift},  // kDC
    {206, NamedKey::pageUp, Shift},     // kPRV
    {204, NamedKey::pageDown, Shift},   // kNXT
};

// The extended names of the modified keys: the key's name, then xterm's modifier parameter
// (kUP5 is Control+Up); without one, Shift (kUP).
struct ExtendedKeyName {
    std::string_view name;
    NamedKey key;
};

constexpr ExtendedKeyName ExtendedKeyNames[] = {
    {"kUP", NamedKey::up},      {"kDN", NamedKey::down},      {"kRIT", NamedKey::right}, {"kLFT", NamedKey::left},
    {"kHOM", NamedKey::home},   {"kEND", NamedKey::end},      {"kIC", NamedKey::insert}, {"kDC", NamedKey::deleteKey},
    {"kPRV", NamedKey::pageUp}, {"kNXT", NamedKey::pageDown},
};

// xterm's modifier parameters, Shift (2) to Shift+Alt+Control (8).
constexpr char FirstModifierDigit = '2';
constexpr char LastModifierDigit = '8';

std::optional<DescribedKey> extendedKey(std::string_view name, std::string_view sequence) {
    for (const ExtendedKeyName& known : ExtendedKeyNames) {
        if (name.substr(0, known.name.size()) != known.name) continue;
        const std::string_view modifier = name.substr(known.name.size());
        if (modifier.empty()) return DescribedKey{std::string(sequence), known.key, Shift};
        if (modifier.size() == 1 && modifier[0] >= FirstModifierDigit && modifier[0] <= LastModifierDigit) {
            return DescribedKey{std::string(sequence), known.key, KeyModifiers::fromParameter(modifier[0] - '0')};
        }
    }
    return std::nullopt;
}

// Reads an entry front to back; any read past its end, or any count or offset that does not
// fit, makes it no entry.
class EntryReader {
public:
    explicit EntryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool good() const { return good_; }
    bool atEnd() const { return at_ == bytes_.size(); }

    std::span<const std::uint8_t> take(std::size_t count) {
        if (!good_ || count > bytes_.size() - at_) {
            good_ = false;
            return {};
        }
        const auto taken = bytes_.subspan(at_, count);
        at_ += count;
        return taken;
    }

    // A little-endian signed 16-bit value.
    int nextShort() {
        const auto two = take(2);
        if (two.empty()) return 0;
        return static_cast<std::int16_t>(two[0] | (two[1] << 8));
    }

    // A count, which must not be negative.
    std::size_t nextCount() {
        const int count = nextShort();
        if (count < 0) good_ = false;
        return good_ ? static_cast<std::size_t>(count) : 0;
    }

    std::vector<int> nextShorts(std::size_t count) {
        std::vector<int> values;
        if (count > (bytes_.size() - at_) / 2) {
            good_ = false;
            return values;
        }
        values.reserve(count);
        for (std::size_t i = 0; i < count; ++i) values.push_back(nextShort());
        return values;
    }

    // Sections of shorts begin on an even byte.
    void alignToShort() {
        if (at_ % 2 != 0) take(1);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool good_ = true;
};

// The NUL-ended string at `offset` in a string table; none when it starts or runs outside it.
std::optional<std::string_view> stringAt(std::span<const std::uint8_t> table, std::size_t offset) {
    if (offset >= table.size()) return std::nullopt;
    const auto rest = table.subspan(offset);
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    if (end == rest.end()) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(rest.data()), static_cast<std::size_t>(end - rest.begin()));
}

// The strings of a section's offsets: absent or cancelled ones as none; an offset of any other
// kind that leads nowhere makes the entry no entry.
std::optional<std::vector<std::optional<std::string_view>>> stringsOf(std::span<const int> offsets,
                                                                      std::span<const std::uint8_t> table) {
    std::vector<std::optional<std::string_view>> strings;
    strings.reserve(offsets.size());
    for (const int offset : offsets) {
        if (offset == AbsentOffset || offset == CancelledOffset) {
            strings.emplace_back();
            continue;
        }
        if (offset < 0) return std::nullopt;
        const auto text = stringAt(table, static_cast<std::size_t>(offset));
        if (!text) return std::nullopt;
        strings.push_back(text);
    }
    return strings;
}

// The extended section: counts, booleans, numbers, the strings' offsets and then the offsets of
// every capability's name, one table holding the strings there are and, after the last of
// them, the names.
bool readExtendedKeys(EntryReader& reader, std::size_t numberSize, std::vector<DescribedKey>& keys) {
    const std::size_t booleanCount = reader.nextCount();
    const std::size_t numberCount = reader.nextCount();
    const std::size_t stringCount = reader.nextCount();
    reader.nextCount();  // how many strings the table holds, names included
    const std::size_t tableSize = reader.nextCount();
    const std::size_t nameCount = booleanCount + numberCount + stringCount;
    if (!reader.good()) return false;
    reader.take(booleanCount);
    reader.alignToShort();
    reader.take(numberCount * numberSize);
    const std::vector<int> offsets = reader.nextShorts(stringCount + nameCount);
    const auto table = reader.take(tableSize);
    // The section ends the entry.
    if (!reader.good() || !reader.atEnd()) return false;

    const auto values = stringsOf(std::span(offsets).first(stringCount), table);
    if (!values) return false;
    std::size_t namesStart = 0;
    for (const auto& value : *values) {
        if (value) namesStart += value->size() + 1;
    }
    if (namesStart > table.size()) return false;
    const auto names = stringsOf(std::span(offsets).subspan(stringCount, nameCount), table.subspan(namesStart));
    if (!names) return false;

    for (std::size_t i = 0; i < stringCount; ++i) {
        const auto& name = (*names)[booleanCount + numberCount + i];
        const auto& value = (*values)[i];
        if (!name || !value || value->empty()) continue;
        if (auto key = extendedKey(*name, *value)) keys.push_back(std::move(*key));
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
    // Not blocking: a FIFO or a device under the name must not hold up the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> contents;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uintmax_t>(status.st_size) <= MaxTerminfoEntrySize) {
        std::vector<std::uint8_t> bytes(MaxTerminfoEntrySize + 1);
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                if (got == bytes.size()) break;
            } else if (n == 0) {
                bytes.resize(got);
                contents = std::move(bytes);
                break;
            } else if (errno != EINTR) {
                break;
            }
        }
    }
    ::close(fd);
    return contents;
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

constexpr std::string_view SystemDirectory = "/usr/share/terminfo";
constexpr std::string_view DefaultDirectories[] = {"/etc/terminfo", "/lib/terminfo", SystemDirectory};

}  // namespace

TerminfoPlaces TerminfoPlaces::fromProcess() {
    return {.term = environmentValue("TERM"),
            .terminfo = environmentValue("TERMINFO"),
            .home = environmentValue("HOME"),
            .terminfoDirs = environmentValue("TERMINFO_DIRS")};
}

std::vector<std::string> terminfoDirectories(const TerminfoPlaces& places) {
    std::vector<std::string> directories;
    if (!places.terminfo.empty()) directories.push_back(places.terminfo);
    if (!places.home.empty()) directories.push_back(places.home + "/.terminfo");
    if (!places.terminfoDirs.empty()) {
        std::string_view rest = places.terminfoDirs;
        for (;;) {
            const std::size_t colon = rest.find(':');
            const std::string_view directory = rest.substr(0, colon);
            directories.emplace_back(directory.empty() ? SystemDirectory : directory);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const std::string_view directory : DefaultDirectories) directories.emplace_back(directory);
    return directories;
}

namespace {

// The header and the standard sections: the standard strings, the reader left after them and
// the size of the entry's numbers, and the numbers where asked for (negative: absent or
// cancelled). None when they are no entry's.
std::optional<std::vector<std::optional<std::string_view>>> readStandardStrings(EntryReader& reader,
                                                                                std::size_t& numberSize,
                                                                                std::vector<long>* numbers = nullptr) {
    const int magic = reader.nextShort();
    if (!reader.good() || (magic != LegacyMagic && magic != WideNumbersMagic)) return std::nullopt;
    numberSize = magic == WideNumbersMagic ? 4 : 2;
    std::size_t counts[HeaderShorts - 1];
    for (std::size_t& count : counts) count = reader.nextCount();
    const auto [nameSize, booleanCount, numberCount, offsetCount, tableSize] = counts;
    reader.take(nameSize);
    reader.take(booleanCount);
    reader.alignToShort();
    const auto numberBytes = reader.take(numberCount * numberSize);
    if (numbers) {
        for (std::size_t at = 0; at + numberSize <= numberBytes.size(); at += numberSize) {
            std::uint32_t value = 0;
            for (std::size_t byte = numberSize; byte-- > 0;) value = value << 8 | numberBytes[at + byte];
            numbers->push_back(numberSize == 2 ? static_cast<std::int16_t>(value) : static_cast<std::int32_t>(value));
        }
    }
    const std::vector<int> offsets = reader.nextShorts(offsetCount);
    const auto table = reader.take(tableSize);
    if (!reader.good()) return std::nullopt;
    return stringsOf(offsets, table);
}

// The bytes of TERM's entry: the first file of that name in the directories (under its first
// letter, or that letter's code in hexadecimal) that reads as an entry.
std::optional<std::vector<std::uint8_t>> terminfoEntry(const TerminfoPlaces& places) {
    const std::string& term = places.term;
    // The name is a file's name: nothing that leads out of the directory.
    if (term.empty() || term.size() > MaxTermLength || term.find('/') != std::string::npos || term[0] == '.') {
        return std::nullopt;
    }
    constexpr char HexDigits[] = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(term[0]);
    const std::string letterDirectories[] = {std::string(1, term[0]), {HexDigits[first >> 4], HexDigits[first & 0x0F]}};
    for (const std::string& directory : terminfoDirectories(places)) {
        for (const std::string& letter : letterDirectories) {
            auto bytes = readWholeFile(directory + "/" + letter + "/" + term);
            if (bytes && keysOfTerminfoEntry(*bytes)) return bytes;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<DescribedKey>> keysOfTerminfoEntry(std::span<const std::uint8_t> entry) {
    EntryReader reader(entry);
    std::size_t numberSize = 0;
    const auto strings = readStandardStrings(reader, numberSize);
    if (!strings) return std::nullopt;

    std::vector<DescribedKey> keys;
    for (const StandardKey& standard : StandardKeys) {
        if (standard.index >= strings->size()) continue;
        const auto& sequence = (*strings)[standard.index];
        if (sequence && !sequence->empty()) keys.push_back({std::string(*sequence), standard.key, standard.modifiers});
    }
    // The extended section follows on an even byte, if anything follows.
    if (!reader.atEnd()) reader.alignToShort();
    if (!reader.atEnd() && !readExtendedKeys(reader, numberSize, keys)) return std::nullopt;
    return keys;
}

std::vector<DescribedKey> terminfoKeys(const TerminfoPlaces& places) {
    const auto entry = terminfoEntry(places);
    if (!entry) return {};
    return keysOfTerminfoEntry(*entry).value_or(std::vector<DescribedKey>{});
}

std::optional<bool> entryPlacesTheCursor(std::span<const std::uint8_t> entry) {
    EntryReader reader(entry);
    std::size_t numberSize = 0;
    const auto strings = readStandardStrings(reader, numberSize);
    if (!strings) return std::nullopt;
    return CursorAddressIndex < strings->size() && (*strings)[CursorAddressIndex] &&
           !(*strings)[CursorAddressIndex]->empty();
}

std::optional<bool> terminfoPlacesTheCursor(const TerminfoPlaces& places) {
    const auto entry = terminfoEntry(places);
    if (!entry) return std::nullopt;
    return entryPlacesTheCursor(*entry);
}

std::optional<int> entryColours(std::span<const std::uint8_t> entry) {
    EntryReader reader(entry);
    std::size_t numberSize = 0;
    std::vector<long> numbers;
    if (!readStandardStrings(reader, numberSize, &numbers)) return std::nullopt;
    if (ColoursIndex >= numbers.size() || numbers[ColoursIndex] < 0) return std::nullopt;
    return static_cast<int>(numbers[ColoursIndex]);
}

std::optional<int> terminfoColours(const TerminfoPlaces& places) {
    const auto entry = terminfoEntry(places);
    if (!entry) return std::nullopt;
    return entryColours(*entry);
}

}  // namespace zem
