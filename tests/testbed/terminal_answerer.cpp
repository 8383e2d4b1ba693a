/*
 * Plays the terminal's part in a conversation of queries: it takes what a program wrote and gives
 * the bytes that the described terminal would send back. answersTo scans the output, counts text
 * into a cursor position and joins the answers to the sequences. That position also follows cursor
 * placements and is what a cursor report gives, so text and sequences must be passed on in the
 * order written. isQuery stands apart: it tells by form whether a sequence asks for something,
 * whether or not an answer is known here.
 */
#include "testbed/terminal_answerer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "testbed/xterm_palette.h"

namespace zem::testbed {
namespace {

// The queries answered with one of the terminal's fixed answers.
struct FixedQuery {
    // A query matches only if kind, body and final byte are all equal, so the form with an
    // explicit 0 needs a row of its own.
    SequenceKind kind;
    std::string_view body;
    char final;
    // Names a field of the terminal, not a text, so one constant table serves every terminal
    // described.
    std::string_view AnsweringTerminal::*answer;
};

constexpr FixedQuery FixedQueries[] = {
    {SequenceKind::controlSequence, "", 'c', &AnsweringTerminal::primaryAttributes},  // DA1
    {SequenceKind::controlSequence, "0", 'c', &AnsweringTerminal::primaryAttributes},
    {SequenceKind::controlSequence, ">", 'c', &AnsweringTerminal::secondaryAttributes},  // DA2
    {SequenceKind::controlSequence, ">0", 'c', &AnsweringTerminal::secondaryAttributes},
    {SequenceKind::controlSequence, ">", 'q', &AnsweringTerminal::name},  // XTVERSION
    {SequenceKind::controlSequence, ">0", 'q', &AnsweringTerminal::name},
    {SequenceKind::controlSequence, "5", 'n', &AnsweringTerminal::statusReport},       // DSR 5: the status
    {SequenceKind::controlSequence, "?12$", 'p', &AnsweringTerminal::cursorBlinking},  // DECRQM, mode 12
    {SequenceKind::deviceControlString, "$q q", 0, &AnsweringTerminal::cursorStyle},   // DECRQSS for DECSCUSR
};

// Reports that XTWINOPS gives: sizes and titles.
constexpr int WindowReports[] = {11, 13, 14, 15, 16, 18, 19, 20, 21};

// The colour queries of OSC 10 to 12: foreground, background, cursor.
struct DynamicColour {
    int code;
    Rgb colour;
};
constexpr DynamicColour DynamicColours[] = {{10, XtermForeground}, {11, XtermBackground}, {12, XtermForeground}};

constexpr int PaletteCommand = 4;

// Gives at least one field even for an empty body, so front() and the first index are valid for
// callers.
std::vector<std::string_view> fieldsOf(std::string_view body) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t semicolon = body.find(';', start);
        fields.push_back(
            body.substr(start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start));
        if (semicolon == std::string_view::npos) return fields;
        start = semicolon + 1;
    }
}

// None tells a missing or malformed number from a real 0, so each caller can choose its own
// default.
std::optional<int> numberIn(std::string_view field) {
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

// 8-bit values as xterm reports them, in 16 bits: ab becomes abab.
std::string colourName(Rgb colour) {
    char text[32];
    // Multiplying by 257, which is 0x101, repeats the byte: 0xab becomes 0xabab. The text is 18
    // characters long, well within the buffer.
    std::snprintf(text, sizeof text, "rgb:%04x/%04x/%04x", colour.red * 257u, colour.green * 257u, colour.blue * 257u);
    return text;
}

// The first field alone decides: "14;2" is a report, while "8;25;80" is not.
bool isWindowReport(std::string_view body) {
    const std::optional<int> first = numberIn(fieldsOf(body).front());
    if (!first) return false;
    for (const int report : WindowReports) {
        if (report == *first) return true;
    }
    return false;
}

// A CSI with a private marker or intermediates is no cursor placement.
bool isPlainControlSequence(std::string_view body) {
    for (const char c : body) {
        if ((c < '0' || c > '9') && c != ';') return false;
    }
    return true;
}

}  // namespace

bool isQuery(const EscapeSequence& sequence) {
    switch (sequence.kind) {
        case SequenceKind::controlSequence: {
            const std::string_view body = sequence.body;
            // Any body will do here, so this takes in more than the fixed queries and the cursor
            // report.
            if (sequence.final == 'c' || sequence.final == 'n') return true;
            if (sequence.final == 'q' && body.starts_with('>')) return true;
            if (sequence.final == 'p' && body.ends_with('$')) return true;  // DECRQM
            return sequence.final == 't' && isWindowReport(body);
        }
        case SequenceKind::operatingSystemCommand: {
            const std::vector<std::string_view> fields = fieldsOf(sequence.body);
            // Starts after the command number. One "?" is enough, so a command that sets one entry
            // and asks for another counts as a query.
            for (std::size_t i = 1; i < fields.size(); ++i) {
                if (fields[i] == "?") return true;
            }
            return false;
        }
        case SequenceKind::deviceControlString:
            return sequence.body.starts_with("$q") || sequence.body.starts_with("+q");  // DECRQSS, XTGETTCAP
        case SequenceKind::escape:
        case SequenceKind::otherString:
            return false;
    }
    return false;
}

// Gives the default colour of the entry; what the program has set since is not followed here.
std::string reportedColour(int entry) { return colourName(xtermDefaultColour(entry)); }

namespace {

// The characters of ambiguous East Asian width the program draws and probes with: Latin-1's é,
// and the box-drawing and block characters.
bool isAmbiguousWidth(char32_t character) {
    return character == U'\u00E9' || (character >= U'\u2500' && character <= U'\u259F');
}

}  // namespace

// Counts the columns that text takes up. Without UTF-8 each byte is one column. With it the lead
// byte counts at once, and a wide character adds its second column when complete: C3 A9 gives
// 0xE9, so é moves one column, or two where ambiguous characters are wide.
void TerminalAnswerer::text(std::uint8_t byte) {
    if (!terminal_.decodesUtf8) {
        ++column_;
        return;
    }
    if ((byte & 0xC0) == 0x80 && continuations_ > 0) {
        character_ = (character_ << 6) | (byte & 0x3F);
        if (--continuations_ == 0 && terminal_.ambiguousWide && isAmbiguousWidth(character_)) ++column_;
        return;
    }
    ++column_;
    // Gives the number of bytes to follow. A continuation byte that none awaited also ends here
    // and counts as a column with nothing to follow.
    continuations_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // Indexed by the number of bytes to follow, it masks off the length bits of the lead byte.
    constexpr std::uint8_t PayloadOfLead[] = {0x7F, 0x1F, 0x0F, 0x07};
    character_ = byte & PayloadOfLead[continuations_];
}

// None means either that nothing was asked or that this terminal stays silent. Pass every sequence
// through, not just queries, because cursor placements are taken in here.
std::optional<std::string> TerminalAnswerer::answer(const EscapeSequence& sequence) {
    for (const FixedQuery& query : FixedQueries) {
        if (query.kind == sequence.kind && query.body == sequence.body && query.final == sequence.final) {
            const std::string_view answer = terminal_.*query.answer;
            // An empty text in the description stands for a terminal that does not answer this
            // query.
            if (answer.empty()) return std::nullopt;
            return std::string(answer);
        }
    }
    if (sequence.kind == SequenceKind::controlSequence) {
        if (sequence.body == "6" && sequence.final == 'n') {  // DSR 6, answered by CPR
            if (!terminal_.reportsCursor) return std::nullopt;
            return "\x1B[" + std::to_string(row_) + ";" + std::to_string(column_) + "R";
        }
        if (sequence.final == 'H' && isPlainControlSequence(sequence.body)) {  // CUP
            const std::vector<std::string_view> fields = fieldsOf(sequence.body);
            // Missing, malformed and zero parameters all count as 1: "\x1B[H" gives row 1, column
            // 1, and "\x1B[5;10H" gives row 5, column 10.
            row_ = std::max(1, numberIn(fields[0]).value_or(1));
            column_ = fields.size() > 1 ? std::max(1, numberIn(fields[1]).value_or(1)) : 1;
        }
        return std::nullopt;
    }
    if (sequence.kind != SequenceKind::operatingSystemCommand) return std::nullopt;
    const std::vector<std::string_view> fields = fieldsOf(sequence.body);
    const std::optional<int> code = numberIn(fields.front());
    if (!code) return std::nullopt;
    if (*code == PaletteCommand) {
        std::vector<int> asked;
        for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
            const std::optional<int> entry = numberIn(fields[i]);
            // Pairs that set a colour or name an entry outside the palette are left out, so a
            // command may mix setting and asking.
            if (fields[i + 1] == "?" && entry && *entry >= 0 && *entry < PaletteEntries) asked.push_back(*entry);
        }
        // Beyond its limit the terminal answers none of the entries, not just the first few. This
        // comes before the cut to one entry, so the limit applies to all that were asked.
        if (asked.empty() || asked.size() > terminal_.entriesAnsweredInAQuery) return std::nullopt;
        if (terminal_.firstEntryOnly) asked.resize(1);
        // Unless the terminal has an ending of its own, the answer ends as the query did.
        const std::string_view end = terminal_.paletteEnd.value_or(sequence.terminator);
        std::string answers;
        for (const int entry : asked) {
            // Each entry gets a complete answer of its own, in the order asked.
            answers += "\x1B]4;" + std::to_string(entry) + ";" + reportedColour(entry);
            answers += end;
        }
        return answers;
    }
    // Only a command with a single "?" after its number is answered here; "10;?;?" gets nothing.
    if (!terminal_.reportsDefaultColours || fields.size() != 2 || fields[1] != "?") return std::nullopt;
    for (const DynamicColour& dynamic : DynamicColours) {
        if (dynamic.code == *code) {
            return "\x1B]" + std::to_string(*code) + ";" + colourName(dynamic.colour) +
                   std::string(sequence.terminator);
        }
    }
    return std::nullopt;
}

// Each call starts with a new answerer, so the cursor position does not carry over from one piece
// of output to the next.
std::string answersTo(const AnsweringTerminal& terminal, std::string_view written) {
    class Answers final : public ScannerSink {
    public:
        explicit Answers(const AnsweringTerminal& terminal) : answerer_(terminal) {}
        void text(std::uint8_t byte) override { answerer_.text(byte); }
        void control(std::uint8_t) override {}
        void sequence(const EscapeSequence& sequence) override {
            if (const std::optional<std::string> answer = answerer_.answer(sequence)) all += *answer;
        }
        std::string all;

    private:
        TerminalAnswerer answerer_;
    } answers(terminal);
    OutputScanner(answers).scan(written);
    return answers.all;
}

}  // namespace zem::testbed
