// Files for zemview's reader: raw bytes, files built by the keystroke rules, such files cut
// short, and such files with bytes put in. What the reader takes for an application must write
// back to the file, or to its start when the file stops early; every output must be UTF-8 that
// holds no character a terminal acts on; every CSV row must have all its fields; the JSON
// record's keys must give the file's bytes back.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "application/banner_lines.h"
#include "application/form_field.h"
#include "text/cp437.h"
#include "text/utf8.h"
#include "viewer/application_reader.h"
#include "viewer/control_characters.h"
#include "viewer/csv_table.h"
#include "viewer/entry_names.h"
#include "viewer/json_record.h"
#include "viewer/keystrokes.h"
#include "viewer/text_report.h"
#include "viewer/visible_text.h"

namespace {

using zem::Application;
using zem::FormFieldCount;

// Aborts on its own rather than through assert, so the checks also hold in builds that define
// NDEBUG, and the fuzzer records the input as a crash.
void require(bool condition) {
    if (!condition) std::abort();
}

// Turns text with LF line ends into the file's form: "a\n" becomes "a\r\n". An LF that already
// follows a CR gets another, so each piece must pass through here exactly once.
std::string onDisk(std::string_view written) {
    std::string disk;
    for (const char c : written) {
        if (c == '\n') disk.push_back('\r');
        disk.push_back(c);
    }
    return disk;
}

// The banner keeps its LF line ends here. Callers convert it themselves, as bannerBytesRead counts
// bytes in this form and not in the file's.
std::string writtenBanner() {
    std::string banner;
    for (const std::string_view line : zem::BannerLines) banner += line;
    return banner;
}

// ---- Files built by the keystroke rules ------------------------------------------------

struct BuiltFile {
    // These bytes have CR LF line ends, unlike the records below.
    std::string bytes;
    std::array<std::string, FormFieldCount> records;  // as the entries wrote them, LF line ends
    // Set once any entry records an LF and never cleared, even if a Backspace erases it later,
    // since the byte stays in the file. The exact comparison with the records is then skipped.
    bool lineEndTyped = false;
    std::size_t lastCommentStart = 0;  // where the last comment line's bytes begin
};

// Each entry takes keys up to its Enter (CR): a Backspace is recorded only when there is
// something to erase, a character only while the entry has room. Entries the keys do not
// reach get Enter alone.
BuiltFile buildFile(std::string_view keys) {
    BuiltFile built;
    built.bytes = onDisk(writtenBanner());
    std::size_t next = 0;
    for (std::size_t entry = 0; entry < FormFieldCount; ++entry) {
        built.bytes += onDisk(zem::FormFields[entry].fileText);
        // From this offset on, the file holds its last label whole, which is the point where a cut
        // file starts to count as complete.
        if (entry + 1 == FormFieldCount) built.lastCommentStart = built.bytes.size();
        std::string& record = built.records[entry];
        // Counts the characters the entry holds, not the bytes recorded. With room for 2, the keys
        // a, b, Backspace, c are all recorded: held goes 1, 2, 1, 2 and the record is 4 bytes
        // long. Without the Backspace, c would be dropped.
        int held = 0;
        for (; next < keys.size() && keys[next] != '\r'; ++next) {
            const char key = keys[next];
            if (key == '\b') {
                if (held > 0) {
                    record.push_back(key);
                    --held;
                }
            } else if (held < zem::FormFields[entry].capacity) {
                record.push_back(key);
                ++held;
                built.lineEndTyped = built.lineEndTyped || key == '\n';
            }
        }
        // Steps over the CR, which is never recorded. Once the keys run out, next stays at the end
        // and the remaining entries get empty records.
        if (next < keys.size()) ++next;  // the Enter
        built.bytes += onDisk(record);
    }
    return built;
}

// ---- The application written back ------------------------------------------------------

std::string writtenBack(const Application& application) {
    // Rebuilds only what the reader took whole: the banner up to bannerBytesRead, then a label and
    // keystrokes for each answer. A half-read label or a lone CR is not included, and is checked
    // as left-over bytes instead.
    const std::string banner = writtenBanner();
    require(application.bannerBytesRead <= banner.size());
    // The cut is made before the conversion because the count is in LF form. The CR and LF of a
    // line end therefore come back together or not at all.
    std::string bytes = onDisk(banner.substr(0, application.bannerBytesRead));
    require(application.answers.size() <= FormFieldCount);
    for (std::size_t entry = 0; entry < application.answers.size(); ++entry) {
        bytes += onDisk(zem::FormFields[entry].fileText);
        bytes += onDisk(application.answers[entry].keystrokes);
    }
    return bytes;
}

// What the file would have gone on with where it stops.
std::string continuation(const Application& application, std::size_t writtenBackSize) {
    // Reads stop without testing it, so this may be called only for an application that is not
    // complete.
    switch (application.stop->part) {
        case zem::StopPart::banner:
            // Starts at the first byte not written back. If the file ends between a CR and its LF,
            // the left-over CR matches the start of this text.
            return onDisk(writtenBanner()).substr(writtenBackSize);
        case zem::StopPart::label:
            // The unfinished label belongs to the first entry that has no answer yet.
            require(application.stop->entry == application.answers.size());
            return onDisk(zem::FormFields[application.stop->entry].fileText);
        case zem::StopPart::answer:
            // The unfinished answer is the last one in the list, and its bytes so far are already
            // in what was written back.
            require(application.stop->entry + 1 == application.answers.size());
            return "\r\n";  // at most half of a typed line end is left over
    }
    return {};
}

// The application is the file, or its start and a beginning of what would have come next.
void requireWritesBackTo(const Application& application, std::string_view file) {
    const std::string back = writtenBack(application);
    require(file.starts_with(back));
    if (application.complete()) {
        require(back.size() == file.size());
        require(application.answers.size() == FormFieldCount);
        return;
    }
    // A stop in a label or an answer is possible only after the whole banner has been read.
    require(application.bannerBytesRead == writtenBanner().size() || application.stop->part == zem::StopPart::banner);
    const std::string_view leftOver = file.substr(back.size());
    const std::string next = continuation(application, back.size());
    // The left-over must be strictly shorter than what comes next, or the reader would have
    // stopped too early. After an answer, a lone CR passes (1 byte of 2), but a whole CR LF does
    // not. Nothing left over passes as well.
    require(leftOver.size() < next.size() && std::string_view(next).starts_with(leftOver));
}

// ---- What every output must be -----------------------------------------------------------

// Strict UTF-8 with no control character but those in `allowed`.
void requireSafeText(std::string_view text, std::u32string_view allowed) {
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t c = 0;
        const std::size_t length = zem::wellFormedUtf8Length(text.substr(at), c);
        // A length of 0 means malformed UTF-8. Refusing it also guarantees that the loop moves
        // forward.
        require(length > 0);
        require(!zem::isControlCharacter(c) || allowed.find(c) != std::u32string_view::npos);
        at += length;
    }
}

// Takes out the two reverse video sequences so that an ESC from anywhere else still fails the
// check. The search goes on from the place of the erasure and never looks back: in
// "\x1B[\x1B[7m7m" the inner marker goes, but the pieces that then join into another one stay and
// are refused.
std::string withoutReverseVideo(std::string text) {
    for (const std::string_view marker : {std::string_view("\x1B[7m"), std::string_view("\x1B[27m")}) {
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
            text.erase(at, marker.size());
        }
    }
    return text;
}

void requireSafeReports(const Application& application) {
    for (const zem::AnswerView view : {zem::AnswerView::final, zem::AnswerView::asTyped}) {
        requireSafeText(zem::textReport(application, view, zem::TokenMarking::plain), U"\n");
        requireSafeText(withoutReverseVideo(zem::textReport(application, view, zem::TokenMarking::reverseVideo)),
                        U"\n");
    }
}

// ---- CSV ---------------------------------------------------------------------------------

// The fields of one RFC 4180 row ending in CR LF, or nothing when it is not such a row.
std::optional<std::vector<std::string>> csvFields(std::string_view row) {
    if (!row.ends_with("\r\n")) return std::nullopt;
    row.remove_suffix(2);
    // There is one field from the start, so an empty row has one empty field and "a," has two.
    std::vector<std::string> fields(1);
    std::size_t at = 0;
    bool fieldStart = true;
    while (at < row.size()) {
        const char c = row[at];
        // A quote opens a field only at its very start. Inside, a doubled quote stands for one:
        // "a""b",c gives a"b and c. After the closing quote only a comma or the row's end may
        // follow.
        if (fieldStart && c == '"') {
            for (++at;; ++at) {
                if (at == row.size()) return std::nullopt;
                if (row[at] == '"') {
                    if (at + 1 < row.size() && row[at + 1] == '"') {
                        fields.back().push_back('"');
                        ++at;
                        continue;
                    }
                    break;
                }
                fields.back().push_back(row[at]);
            }
            ++at;
            if (at < row.size() && row[at] != ',') return std::nullopt;
            // The comma after a closing quote is left for the next pass, which then starts the new
            // field.
            fieldStart = false;
            continue;
        }
        if (c == ',') {
            fields.emplace_back();
            fieldStart = true;
        } else if (c == '"' || c == '\r' || c == '\n') {
            // These characters are allowed only inside quotes.
            return std::nullopt;
        } else {
            fields.back().push_back(c);
            fieldStart = false;
        }
        ++at;
    }
    return fields;
}

// file, complete, the answers, modified
constexpr std::size_t CsvColumns = 3 + FormFieldCount;

void requireCsv(std::string_view name, const Application& application) {
    const auto header = csvFields(zem::csvHeader());
    require(header && header->size() == CsvColumns);
    const std::string guardedRow = zem::csvRow(name, std::nullopt, application, zem::CsvCells::guarded);
    const std::string exactRow = zem::csvRow(name, std::nullopt, application, zem::CsvCells::exact);
    requireSafeText(guardedRow.substr(0, guardedRow.size() - 2), U"");
    requireSafeText(exactRow.substr(0, exactRow.size() - 2), U"");
    const auto guarded = csvFields(guardedRow);
    const auto exact = csvFields(exactRow);
    require(guarded && guarded->size() == CsvColumns);
    require(exact && exact->size() == CsvColumns);
    for (std::size_t column = 0; column < CsvColumns; ++column) {
        const std::string& cell = (*guarded)[column];
        const std::string& value = (*exact)[column];
        const bool formula = !value.empty() && zem::FormulaStarts.find(value.front()) != std::string_view::npos;
        require(cell == (formula ? std::string(1, zem::FormulaGuard) + value : value));
    }
    for (std::size_t entry = 0; entry < FormFieldCount; ++entry) {
        const std::string shown =
            entry < application.answers.size()
                ? zem::visibleText(zem::finalText(zem::keystrokesOf(application.answers[entry].keystrokes)),
                                   zem::TokenMarking::plain)
                : std::string();
        require((*exact)[2 + entry] == shown);
    }
    require((*exact)[1] == (application.complete() ? "yes" : "no"));
    require((*exact)[CsvColumns - 1].empty());  // no time was given
}

// ---- JSON --------------------------------------------------------------------------------

struct JsonMember;

// A value is null unless the parser sets another kind. Members stay in the order read, which lets
// requireJson compare them with the entries by position. A number keeps only its kind, as its
// digits are not stored.
struct JsonValue {
    enum class Kind { null, boolean, number, string, object } kind = Kind::null;
    bool boolean = false;
    std::u32string string;
    std::vector<JsonMember> members;

    const JsonValue* member(std::u32string_view key) const;
};

struct JsonMember {
    std::u32string name;
    JsonValue value;
};

// Gives the first member of that name, or nullptr. The pointer leads into this value and lasts
// only as long as it does.
const JsonValue* JsonValue::member(std::u32string_view key) const {
    for (const JsonMember& m : members) {
        if (m.name == key) return &m.value;
    }
    return nullptr;
}

// A strict reader of the JSON the records use: no white space, integers only.
class JsonParser {
public:
    // Keeps a view and no copy, so the text must outlive the parser.
    explicit JsonParser(std::string_view text) : text_(text) {}

    JsonValue document() {
        JsonValue value = parseValue();
        // Anything after the first value is refused.
        require(at_ == text_.size());
        return value;
    }

private:
    // Gives '\0' at the end, which matches none of the characters the parser looks for, so a text
    // that ends early fails in the next check.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void expect(char c) {
        require(peek() == c);
        ++at_;
    }
    void expectWord(std::string_view word) {
        require(text_.substr(at_).starts_with(word));
        at_ += word.size();
    }

    JsonValue parseValue() {
        JsonValue value;
        const char c = peek();
        if (c == '{') {
            value.kind = JsonValue::Kind::object;
            ++at_;
            if (peek() == '}') {
                ++at_;
                return value;
            }
            // Each pass needs a key, so a comma before the closing brace fails in parseString.
            for (;;) {
                std::u32string key = parseString();
                expect(':');
                JsonValue member = parseValue();
                value.members.push_back({std::move(key), std::move(member)});
                if (peek() == '}') break;
                expect(',');
            }
            ++at_;
        } else if (c == '"') {
            value.kind = JsonValue::Kind::string;
            value.string = parseString();
        } else if (c == 't' || c == 'f') {
            value.kind = JsonValue::Kind::boolean;
            value.boolean = c == 't';
            expectWord(value.boolean ? "true" : "false");
        } else if (c == 'n') {
            expectWord("null");
        } else {
            value.kind = JsonValue::Kind::number;
            // The first digit rules out zero, leading zeros and signs. An array also ends up here
            // and fails, and in "1.5" the point is left over for the caller to refuse.
            require(c >= '1' && c <= '9');
            while (peek() >= '0' && peek() <= '9') ++at_;
        }
        return value;
    }

    unsigned hex4() {
        // Checks for all four digits at once, before any is read. The digits 001b give 1 * 16 + 11
        // = 27, the ESC character.
        require(at_ + 4 <= text_.size());
        unsigned value = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = text_[at_++];
            const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
            require(digit >= 0);  // the records write lower-case escapes
            value = value * 16 + static_cast<unsigned>(digit);
        }
        return value;
    }

    std::u32string parseString() {
        expect('"');
        std::u32string out;
        for (;;) {
            require(at_ < text_.size());
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return out;
            }
            if (c == '\\') {
                ++at_;
                const char e = text_[at_++];
                // The two strings are matched by position: 'n' is at index 5 in the first, and
                // index 5 of the second is the line feed.
                constexpr std::string_view Shorts = "\"\\/bfnrt";
                constexpr std::u32string_view Meanings = U"\"\\/\b\f\n\r\t";
                if (e == 'u') {
                    const unsigned unit = hex4();
                    require(unit < 0xD800 || unit > 0xDFFF);  // every character is in the basic plane
                    out.push_back(unit);
                } else {
                    const std::size_t index = Shorts.find(e);
                    require(index != std::string_view::npos);
                    out.push_back(Meanings[index]);
                }
                continue;
            }
            char32_t character = 0;
            // A raw control character is not refused at this point. The requireSafeText call that
            // comes before the parsing in requireJson does that.
            const std::size_t length = zem::wellFormedUtf8Length(text_.substr(at_), character);
            require(length > 0);
            out.push_back(character);
            at_ += length;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Widens byte by byte, which is right for ASCII alone.
std::u32string u32(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// A record's exact text back to the answer's bytes: a control character as the byte of the
// same value, every other character by code page 437.
std::string cp437Bytes(const std::u32string& text) {
    std::string bytes;
    for (const char32_t c : text) {
        // The bound keeps this branch to values that are a single byte unchanged, whatever else
        // counts as a control character.
        if (c < 0x80 && zem::isControlCharacter(c)) {
            bytes.push_back(static_cast<char>(c));
            continue;
        }
        const std::optional<std::uint8_t> byte = zem::cp437ForUnicode(c);
        // A control byte may appear in the record only as the character of the same value. A code
        // page 437 symbol that maps to such a byte is refused, so no two texts can stand for the
        // same keys.
        require(byte.has_value() && !zem::isControlByte(*byte));
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

std::u32string expectedName(std::string_view name) {
    std::u32string expected;
    std::size_t at = 0;
    while (at < name.size()) {
        char32_t c = 0;
        const std::size_t length = zem::wellFormedUtf8Length(name.substr(at), c);
        // Each byte that starts no well-formed sequence becomes one U+FFFD, and reading resumes at
        // the next byte: "a\xFF" "b" is expected as a, U+FFFD, b.
        expected.push_back(length == 0 ? U'\uFFFD' : c);
        at += length == 0 ? 1 : length;
    }
    return expected;
}

void requireJson(std::string_view name, const Application& application) {
    const std::string record = zem::jsonRecord(name, std::nullopt, application);
    requireSafeText(record, U"");
    const JsonValue json = JsonParser(record).document();
    require(json.kind == JsonValue::Kind::object);
    const JsonValue* file = json.member(U"file");
    require(file && file->kind == JsonValue::Kind::string && file->string == expectedName(name));
    const JsonValue* complete = json.member(U"complete");
    require(complete && complete->kind == JsonValue::Kind::boolean && complete->boolean == application.complete());
    require((json.member(U"stop") != nullptr) == !application.complete());
    const JsonValue* answers = json.member(U"answers");
    const JsonValue* typed = json.member(U"typed");
    require(answers && typed && answers->members.size() == FormFieldCount && typed->members.size() == FormFieldCount);
    for (std::size_t entry = 0; entry < FormFieldCount; ++entry) {
        const auto& [typedKey, typedValue] = typed->members[entry];
        const auto& [answerKey, answerValue] = answers->members[entry];
        require(typedKey == u32(zem::entryNames()[entry].key) && answerKey == typedKey);
        if (entry >= application.answers.size()) {
            require(typedValue.kind == JsonValue::Kind::null && answerValue.kind == JsonValue::Kind::null);
            continue;
        }
        require(typedValue.kind == JsonValue::Kind::string && answerValue.kind == JsonValue::Kind::string);
        const std::string& recorded = application.answers[entry].keystrokes;
        require(cp437Bytes(typedValue.string) == recorded);
        std::string finalBytes;
        for (const zem::Keystroke& key : zem::finalText(zem::keystrokesOf(recorded))) finalBytes.push_back(key.byte);
        require(cp437Bytes(answerValue.string) == finalBytes);
    }
    // What a tool prints once it has decoded the record.
    const JsonValue* shown = json.member(U"shown");
    require(shown && shown->members.size() == FormFieldCount);
    for (const auto& [key, value] : shown->members) {
        if (value.kind == JsonValue::Kind::null) continue;
        require(value.kind == JsonValue::Kind::string);
        for (const char32_t c : value.string) require(!zem::isControlCharacter(c));
    }
    const JsonValue* fileShown = json.member(U"file_shown");
    require(fileShown && fileShown->kind == JsonValue::Kind::string);
    for (const char32_t c : fileShown->string) require(!zem::isControlCharacter(c));
}

// ---- Each input ---------------------------------------------------------------------------

void requireSafeOutputs(std::string_view name, const Application& application) {
    requireSafeReports(application);
    requireCsv(name, application);
    requireJson(name, application);
}

enum class Kind { raw, built, cut, patched };
// Must equal the number of kinds, since the first input byte modulo this is cast to Kind.
constexpr int KindCount = 4;
constexpr std::size_t LongestName = 12;

// For any file: an application writes back to it, or the line named is in the file.
std::optional<Application> readAny(std::string_view file) {
    const zem::ReadResult result = zem::readApplication(file);
    if (const auto* wrong = std::get_if<zem::NotAnApplication>(&result)) {
        const std::size_t lines = 1 + static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n'));
        require(wrong->line >= 1 && wrong->line <= lines && !wrong->reason.empty());
        return std::nullopt;
    }
    const Application& application = std::get<Application>(result);
    requireWritesBackTo(application, file);
    return application;
}

// The answers of a file whose answers hold no line end are exactly what the entries recorded.
void requireRecords(const Application& application, const BuiltFile& built, bool cut) {
    for (std::size_t entry = 0; entry < application.answers.size(); ++entry) {
        const std::string& read = application.answers[entry].keystrokes;
        // In a cut file only the last answer may be short, so it need only begin the record. The
        // answers before it must match in full.
        if (cut && entry + 1 == application.answers.size()) {
            require(built.records[entry].starts_with(read));
        } else {
            require(read == built.records[entry]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // One byte picks both the kind and the name's length: 26 gives 26 % 4 = 2, a cut file, and 26
    // / 4 % 13 = 6, a name of 6 bytes. The length is capped by the input left, and the body is
    // what follows the name.
    const auto kind = static_cast<Kind>(data[0] % KindCount);
    const std::size_t nameLength = std::min<std::size_t>(data[0] / KindCount % (LongestName + 1), size - 1);
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view name = input.substr(0, nameLength);
    std::string_view body = input.substr(nameLength);

    std::optional<Application> application;
    switch (kind) {
        case Kind::raw:
            application = readAny(body);
            break;
        case Kind::built: {
            const BuiltFile built = buildFile(body);
            application = readAny(built.bytes);
            // Whatever the keys were, a file built by the rules must be read, and read as
            // complete.
            require(application && application->complete());
            if (!built.lineEndTyped) requireRecords(*application, built, false);
            break;
        }
        case Kind::cut: {
            // The last two bytes say where to cut.
            if (body.size() < 2) return 0;
            const std::size_t where = static_cast<std::uint8_t>(body[body.size() - 2]) * 256u +
                                      static_cast<std::uint8_t>(body[body.size() - 1]);
            body.remove_suffix(2);
            const BuiltFile built = buildFile(body);
            // The added 1 makes both the empty file and the whole file possible.
            const std::size_t length = where % (built.bytes.size() + 1);
            application = readAny(std::string_view(built.bytes).substr(0, length));
            // Every start of a file that zemapp writes is an application, stopped early.
            require(application.has_value());
            if (!built.lineEndTyped) {
                // Nothing in the file marks the end of the last answer, so the file is complete as
                // soon as its last label is, even with no comment after it.
                require(application->complete() == (length >= built.lastCommentStart));
                requireRecords(*application, built, true);
            }
            break;
        }
        case Kind::patched: {
            // The first byte says how many keys build the file. The next two choose a line and
            // a place in it, so that patches fall where lines begin and end as often as not; the
            // low bit of the line's byte says whether the patch goes in or over. The rest is the
            // patch.
            if (body.size() < 3) return 0;
            const std::size_t keyCount = std::min<std::size_t>(static_cast<std::uint8_t>(body[0]), body.size() - 3);
            const auto lineChoice = static_cast<std::uint8_t>(body[1]);
            const auto placeChoice = static_cast<std::uint8_t>(body[2]);
            std::string file = buildFile(body.substr(3, keyCount)).bytes;
            const std::string_view patch = body.substr(3 + keyCount);
            std::vector<std::size_t> lineStarts = {0};
            for (std::size_t i = 0; i < file.size(); ++i) {
                if (file[i] == '\n') lineStarts.push_back(i + 1);
            }
            const std::size_t line = lineChoice / 2 % lineStarts.size();
            const std::size_t lineEnd = line + 1 < lineStarts.size() ? lineStarts[line + 1] : file.size();
            // The added 1 lets the place be the line's end, just past its LF. It also keeps the
            // divisor from being 0 when the last line is empty.
            const std::size_t at = lineStarts[line] + placeChoice % (lineEnd - lineStarts[line] + 1);
            const bool over = lineChoice % 2 == 1;
            // Going in replaces 0 bytes. Going over replaces as many as the patch has, or as many
            // as remain, so a long patch can lengthen the file.
            file.replace(at, over ? std::min(patch.size(), file.size() - at) : 0, patch);
            application = readAny(file);
            break;
        }
    }
    // A file refused by the reader has no outputs to check, but the name is checked below in
    // either case.
    if (application) requireSafeOutputs(name, *application);
    requireSafeText(zem::visibleFileName(name, zem::TokenMarking::plain), U"");
    return 0;
}
