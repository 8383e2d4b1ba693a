#include "terminal/inquiry/inquiry.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "terminal/inquiry/reported_colour.h"

namespace zem {
namespace {

using Kind = TerminalReply::Kind;

// The queries, in the order they are written and answered.
constexpr std::string_view NameQuery = "\x1B[>q";                 // XTVERSION
constexpr std::string_view SecondaryAttributesQuery = "\x1B[>c";  // DA2
constexpr std::string_view CursorStyleQuery = "\x1BP$q q\x1B\\";  // DECRQSS for DECSCUSR
constexpr std::string_view CursorBlinkingQuery = "\x1B[?12$p";    // DECRQM, mode 12
constexpr std::string_view AltSendsEscapeQuery = "\x1B[?1036$p";  // DECRQM, xterm's metaSendsEscape
constexpr std::string_view PrimaryAttributesQuery = "\x1B[c";     // DA1, answered last
// A character of two UTF-8 bytes, both past 9Fh so that no one-byte terminal takes either for
// a C1 control: one cell where the terminal decodes UTF-8, two where it shows bytes. It is of
// neutral East Asian width (â, U+00E2), so that a terminal that draws ambiguous characters
// wide draws it in one cell all the same. Drawn with the cursor saved, at column 1 of the
// probe's row, reported, and erased at once.
constexpr std::string_view EncodingProbeCharacter = "\xC3\xA2";
// Then the lower half block (U+2584), of ambiguous width like every block and line the
// pictures are drawn with: one cell, two where the terminal draws ambiguous characters wide,
// three where it shows bytes.
constexpr std::string_view WidthProbeCharacter = "\xE2\x96\x84";
constexpr std::string_view CursorReportQuery = "\x1B[6n";  // DSR 6, answered by CPR
constexpr std::string_view SaveCursor = "\0337";           // DECSC, ESC 7
constexpr std::string_view RestoreCursor = "\0338";        // DECRC, ESC 8
constexpr std::string_view EraseProbe = "\x1B[3X";         // ECH of every cell the probes may have drawn
constexpr int ProbeColumn = 1;

constexpr std::string_view PalettePrefix = "4;";
constexpr std::string_view NamePrefix = ">|";
// DECRQSS's answer: "1$r" (valid, as xterm says it) or "0$r" (as DEC's terminals say it), then
// DECSCUSR's own parameter.
constexpr std::string_view ValidSettingPrefixes[] = {"1$r", "0$r"};
constexpr std::string_view CursorStyleSuffix = " q";
constexpr int LastCursorStyle = 6;
constexpr int CursorBlinkingMode = 12;
constexpr int AltSendsEscapeMode = 1036;
// DECRPM's states that can be put back: set and reset (0 is a mode not known, 3 and 4 one fixed).
constexpr int ModeSet = 1;
constexpr int ModeReset = 2;

void appendNumber(std::string& out, int value) {
    char digits[12];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

// CUP to the probe's place.
void appendProbePlace(std::string& out, int row) {
    out += "\x1B[";
    appendNumber(out, row);
    out += ';';
    appendNumber(out, ProbeColumn);
    out += 'H';
}

// Whole numbers separated by ';' and nothing else; none when the text is anything more.
std::optional<std::vector<int>> numbersIn(std::string_view text) {
    std::vector<int> numbers;
    for (;;) {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || value < 0) return std::nullopt;
        numbers.push_back(value);
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        if (text.empty()) return numbers;
        if (text.front() != ';') return std::nullopt;
        text.remove_prefix(1);
    }
}

}  // namespace

std::string TerminalInquiry::ask(TerminalQuestions questions, Nanoseconds now) {
    std::string written;
    owed_.fill(false);
    paletteOwed_.fill(questions.capabilities);
    if (questions.capabilities) {
        for (int entry = 0; entry < TextColourCount; ++entry) {
            // One entry a query: some terminals answer no query that names several.
            written += "\x1B]4;";
            appendNumber(written, entry);
            written += ";?\x1B\\";
        }
        written += NameQuery;
        written += SecondaryAttributesQuery;
        written += CursorStyleQuery;
        written += CursorBlinkingQuery;
        written += AltSendsEscapeQuery;
        for (const Question question : {Question::name, Question::secondaryAttributes, Question::cursorStyle,
                                        Question::cursorBlinking, Question::altSendsEscape}) {
            owed_[static_cast<std::size_t>(question)] = true;
        }
    }
    if (questions.encoding) {
        probeRow_ = std::clamp(questions.windowRows, 1, ProbeRow);
        written += SaveCursor;
        appendProbePlace(written, probeRow_);
        written += EncodingProbeCharacter;
        written += CursorReportQuery;
        appendProbePlace(written, probeRow_);
        written += WidthProbeCharacter;
        written += CursorReportQuery;
        appendProbePlace(written, probeRow_);
        written += EraseProbe;
        written += RestoreCursor;
        owed_[static_cast<std::size_t>(Question::cursorPosition)] = true;
        owed_[static_cast<std::size_t>(Question::ambiguousWidth)] = true;
    }
    written += PrimaryAttributesQuery;
    owed_[static_cast<std::size_t>(Question::primaryAttributes)] = true;
    lastProgress_ = now;
    return written;
}

bool TerminalInquiry::mayBecomeAnAnswer(TerminalReply::Kind kind, std::string_view body) {
    if (kind == Kind::operatingSystemCommand) return mayBeginWith(body, PalettePrefix);
    if (mayBeginWith(body, NamePrefix)) return true;
    for (const std::string_view prefix : ValidSettingPrefixes) {
        if (mayBeginWith(body, prefix)) return true;
    }
    return false;
}

std::optional<TerminalInquiry::Nanoseconds> TerminalInquiry::owedUntil() const {
    if (!lastProgress_ || answers_.primaryAttributes) return std::nullopt;
    return *lastProgress_ + AnswerLimit;
}

bool TerminalInquiry::owes(Nanoseconds now) const {
    const std::optional<Nanoseconds> until = owedUntil();
    return until && now < *until;
}

std::optional<AwaitedAnswers> TerminalInquiry::awaited() const {
    const std::optional<Nanoseconds> until = owedUntil();
    if (!until) return std::nullopt;
    const std::optional<int> cursorRow =
        owed(Question::cursorPosition) || owed(Question::ambiguousWidth) ? std::optional<int>(probeRow_) : std::nullopt;
    return AwaitedAnswers{std::chrono::duration_cast<std::chrono::milliseconds>(*until), cursorRow};
}

bool TerminalInquiry::take(const TerminalReply& reply, Nanoseconds now) {
    // Asked, and the last answer not yet in.
    if (!owedUntil()) return false;
    bool taken = false;
    switch (reply.kind) {
        case Kind::operatingSystemCommand:
        case Kind::deviceControlString:
            taken = takeString(reply);
            break;
        case Kind::secondaryDeviceAttributes:
            if (owed(Question::secondaryAttributes)) {
                answers_.secondaryAttributes = reply.body;
                close(Question::secondaryAttributes);
                taken = true;
            }
            break;
        case Kind::modeReport:
            taken = takeModeReport(reply.body);
            break;
        case Kind::cursorPosition:
            taken = takeCursorPosition(reply.body);
            break;
        case Kind::deviceAttributes:
            // The last answer: every question it did not come after goes unanswered.
            answers_.primaryAttributes = true;
            owed_.fill(false);
            paletteOwed_.fill(false);
            taken = true;
            break;
    }
    if (taken) lastProgress_ = now;
    return taken;
}

bool TerminalInquiry::takeString(const TerminalReply& reply) {
    if (reply.kind == Kind::operatingSystemCommand) return takePaletteEntry(reply.body);
    if (reply.body.starts_with(NamePrefix)) return takeName(reply.body);
    return takeCursorStyle(reply.body);
}

// "4;<index>;<colour>" for an entry whose query is owed.
bool TerminalInquiry::takePaletteEntry(std::string_view body) {
    if (!body.starts_with(PalettePrefix)) return false;
    body.remove_prefix(PalettePrefix.size());
    int index = -1;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), index);
    if (error != std::errc() || end == body.data() + body.size() || *end != ';') return false;
    if (index < 0 || index >= TextColourCount || !paletteOwed_[static_cast<std::size_t>(index)]) return false;
    const std::string_view colour = body.substr(static_cast<std::size_t>(end - body.data()) + 1);
    if (!isReportedColour(colour)) return false;
    answers_.palette[static_cast<std::size_t>(index)] = std::string(colour);
    paletteOwed_[static_cast<std::size_t>(index)] = false;
    return true;
}

// ">|<name>".
bool TerminalInquiry::takeName(std::string_view body) {
    if (!owed(Question::name)) return false;
    answers_.name = std::string(body.substr(NamePrefix.size()));
    close(Question::name);
    return true;
}

// "1$r<style> q".
bool TerminalInquiry::takeCursorStyle(std::string_view body) {
    if (!owed(Question::cursorStyle)) return false;
    const auto prefix = std::find_if(std::begin(ValidSettingPrefixes), std::end(ValidSettingPrefixes),
                                     [body](std::string_view p) { return body.starts_with(p); });
    if (prefix == std::end(ValidSettingPrefixes)) return false;
    body.remove_prefix(prefix->size());
    // "0$r" alone is xterm's answer for a setting it does not know: answered, nothing learned.
    close(Question::cursorStyle);
    if (!body.ends_with(CursorStyleSuffix)) return true;
    body.remove_suffix(CursorStyleSuffix.size());
    const std::optional<std::vector<int>> style = numbersIn(body);
    if (style && style->size() == 1 && (*style)[0] <= LastCursorStyle) answers_.cursorStyle = (*style)[0];
    return true;
}

// "12;<state>" or "1036;<state>".
bool TerminalInquiry::takeModeReport(std::string_view body) {
    const std::optional<std::vector<int>> report = numbersIn(body);
    if (!report || report->size() != 2) return false;
    const int mode = (*report)[0];
    const int state = (*report)[1];
    if (mode == CursorBlinkingMode && owed(Question::cursorBlinking)) {
        close(Question::cursorBlinking);
        if (state == ModeSet || state == ModeReset) answers_.cursorBlinking = state == ModeSet;
        return true;
    }
    if (mode == AltSendsEscapeMode && owed(Question::altSendsEscape)) {
        close(Question::altSendsEscape);
        answers_.altSendsEscapeReset = state == ModeReset;
        return true;
    }
    return false;
}

// "<row>;<column>": the column after the probe's character; the reports come in the order of
// the probes, the encoding's first.
bool TerminalInquiry::takeCursorPosition(std::string_view body) {
    const std::optional<std::vector<int>> position = numbersIn(body);
    if (!position || position->size() != 2 || (*position)[0] != probeRow_) return false;
    const int advance = (*position)[1] - ProbeColumn;
    if (owed(Question::cursorPosition)) {
        close(Question::cursorPosition);
        if (advance == 1) answers_.encoding = TextEncoding::utf8;
        if (advance == 2) answers_.encoding = TextEncoding::singleByte;
        return true;
    }
    if (!owed(Question::ambiguousWidth)) return false;
    close(Question::ambiguousWidth);
    // Only where the terminal decodes UTF-8 does the block's width tell anything.
    if (answers_.encoding == TextEncoding::utf8 && (advance == 1 || advance == 2)) {
        answers_.ambiguousWide = advance == 2;
    }
    return true;
}

}  // namespace zem
