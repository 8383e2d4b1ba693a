#pragma once
// The questions the program puts to the terminal at its start, in one write, and what the
// answers teach: each palette entry (one query each, the form every answering terminal
// answers), the terminal's name (XTVERSION) and secondary attributes (DA2), the cursor's style
// (DECRQSS) and blinking (DECRQM 12), how Alt is sent with a key (DECRQM 1036), how it decodes bytes (a probe character
// and a cursor position report), and last the primary device attributes (DA1), which every terminal answers, and
// answers last.
//
// An answer is taken only for a question asked and not yet answered, and only in that
// question's own form; anything else is no answer, and nothing of it is kept. Over a slow link
// answers come late: the run waits for them until DA1 comes, or until nothing has come for
// AnswerLimit since the questions or the last answer, and goes on without them then; one that
// comes later still, before DA1, is still its question's answer. Time is an argument.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/text_colours.h"
#include "terminal/inquiry/reply.h"
#include "text/text_encoding.h"

namespace zem {

struct TerminalAnswers {
    // Each palette entry as the terminal reported it, by ANSI index: a colour checked for its form
    // (reported_colour.h), the text after "4;n;".
    std::array<std::optional<std::string>, TextColourCount> palette{};
    std::string name;                 // XTVERSION's text, as "XTerm(379)"
    std::string secondaryAttributes;  // DA2's parameters, as "41;379;0"
    std::optional<int> cursorStyle;   // DECSCUSR's parameter, 0-6
    // Mode 12 where the terminal lets it be set and reset: true when the cursor blinks by it.
    std::optional<bool> cursorBlinking;
    // Mode 1036 reported reset: Alt with a key comes as an accented letter, and ESC and the key
    // could be asked for instead.
    bool altSendsEscapeReset = false;
    std::optional<TextEncoding> encoding;  // from how far the probe's character moved the cursor
    // Characters of ambiguous East Asian width (the pictures' blocks and lines) are drawn two
    // cells wide, as a terminal set for CJK text draws them.
    std::optional<bool> ambiguousWide;
    bool primaryAttributes = false;  // DA1 came: every answer is in

    friend bool operator==(const TerminalAnswers&, const TerminalAnswers&) = default;
};

// What is asked: what the terminal can do (the palette, its name and attributes, the cursor's
// style), and how it decodes bytes. The primary attributes are asked whenever anything is.
struct TerminalQuestions {
    bool capabilities = true;
    bool encoding = true;
    // The window's height: the probe goes to the probe's row, or to the last row of a window
    // too low for it, so that its report says the row it was drawn on.
    int windowRows = 25;
};

class TerminalInquiry {
public:
    using Nanoseconds = std::chrono::nanoseconds;

    // An SSH link's round trip, a BBS caller's line: answers still coming after this long
    // without any are given up.
    static constexpr std::chrono::milliseconds AnswerLimit{2000};
    // The probe's character goes to column 1 of this row. Its report then has a row that no
    // key's sequence has: xterm's F3 with modifiers is ESC [ 1 ; m R. In a window of one row the
    // report is that of a key, and is taken for the answer while the answer is owed.
    static constexpr int ProbeRow = 2;
    // The columns the probe needs to tell one cell from two: a window narrower than this is
    // not asked its encoding.
    static constexpr int ProbeColumns = 3;

    // The questions, in one write, owed from `now`.
    std::string ask(TerminalQuestions questions, Nanoseconds now);
    // Whether a string whose body so far is `body` may still become an answer to one of the
    // questions: a palette entry, the name, the cursor's style. Anything else in a string is
    // no answer, whatever follows.
    static bool mayBecomeAnAnswer(TerminalReply::Kind kind, std::string_view body);

    // Takes the reply if it answers a question asked and not yet answered: however late it
    // comes, an answer to a question is that question's; false when it answers none.
    bool take(const TerminalReply& reply, Nanoseconds now);

    // Until when answers are owed, given up then unless more come; none when nothing is: not
    // asked, or every answer in.
    std::optional<Nanoseconds> owedUntil() const;
    bool owes(Nanoseconds now) const;
    // What is owed, for the input decoder; none when nothing is.
    std::optional<AwaitedAnswers> awaited() const;
    const TerminalAnswers& answers() const { return answers_; }

private:
    enum class Question : std::uint8_t {
        name,
        secondaryAttributes,
        cursorStyle,
        cursorBlinking,
        altSendsEscape,
        cursorPosition,
        ambiguousWidth,
        primaryAttributes,
    };
    static constexpr std::size_t QuestionCount = static_cast<std::size_t>(Question::primaryAttributes) + 1;

    bool owed(Question question) const { return owed_[static_cast<std::size_t>(question)]; }
    // The question is answered, or will never be.
    void close(Question question) { owed_[static_cast<std::size_t>(question)] = false; }
    bool takeString(const TerminalReply& reply);
    bool takePaletteEntry(std::string_view body);
    bool takeName(std::string_view body);
    bool takeCursorStyle(std::string_view body);
    bool takeModeReport(std::string_view body);
    bool takeCursorPosition(std::string_view body);

    std::optional<Nanoseconds> lastProgress_;  // the questions, or the last answer
    std::array<bool, QuestionCount> owed_{};
    std::array<bool, TextColourCount> paletteOwed_{};
    int probeRow_ = ProbeRow;
    TerminalAnswers answers_;
};

}  // namespace zem
