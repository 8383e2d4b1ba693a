// Applications read back from files made by real runs of the generator: whole ones, ones that
// stop early, and ones that were never applications.

#include "viewer/application_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "application/form_field.h"
#include "support/case_names.h"
#include "viewer_fixtures.h"

namespace zem {
namespace {

using namespace std::string_view_literals;
using viewer_test::applicationFromFullDisk;
using viewer_test::applicationFromRun;
using viewer_test::runKeys;
using viewer_test::workedExampleKeys;

// Gives readApplication the bytes that generator runs leave and checks the answers, the stop or
// the refusal that comes back. Keystrokes go through applicationFromRun to make a file, and
// readWhole takes the Application out of the result or fails the test. Cut files must still read
// as applications, and expectAgreesWithWhole holds them to the uncut one; damaged files must come
// back as NotAnApplication with a line and a reason. These constants are indexes into answers and
// count from 0, while the failure messages count entries from 1.
constexpr std::size_t Handle = 0, Abbrev = 1, Sex = 2, RealName = 3, Age = 8, Program = 14;
constexpr std::size_t Comment1 = 22, Comment2 = 23, Comment3 = 24, Comment4 = 25, Comment5 = 26;

// The reference returned points into result, so callers keep the ReadResult in a named variable;
// passing a temporary would leave it dangling.
const Application& readWhole(const ReadResult& result) {
    if (const auto* wrong = std::get_if<NotAnApplication>(&result)) {
        ADD_FAILURE() << "line " << wrong->line << ": " << wrong->reason;
        // ADD_FAILURE does not leave the function, so something must still be returned. The static
        // empty Application outlives the call, and the size assertions in the tests stop them
        // before they index its missing answers.
        static const Application none;
        return none;
    }
    return std::get<Application>(result);
}

TEST(ApplicationReader, ReadsTheWorkedExample) {
    const ReadResult result = readApplication(applicationFromRun(workedExampleKeys()));
    const Application& application = readWhole(result);
    ASSERT_TRUE(application.complete());
    ASSERT_EQ(application.answers.size(), FormFieldCount);
    // Keystrokes are kept as typed, erased ones included: the handle ends up as quill, but its
    // record still has the k and the Backspace.
    EXPECT_EQ(application.answers[Handle].keystrokes, "quilk\bl");
    EXPECT_EQ(application.answers[Abbrev].keystrokes, "qu");
    EXPECT_EQ(application.answers[Sex].keystrokes, "");
    EXPECT_EQ(application.answers[RealName].keystrokes, "Quentin Ilk");
    EXPECT_EQ(application.answers[Program].keystrokes, "y");
    EXPECT_EQ(application.answers[Comment1].keystrokes, "");
    // An answer typed and then wiped out is not the same as an empty one: both letters and both
    // erases stay on record.
    EXPECT_EQ(application.answers[Comment2].keystrokes, "ok\b\b");
    EXPECT_EQ(application.answers[Comment5].keystrokes, "bye");
    for (const RecordedAnswer& answer : application.answers) EXPECT_FALSE(answer.cutShort);
}

TEST(ApplicationReader, ReadsAFileOfEmptyAnswers) {
    const std::string file = applicationFromRun("");
    // With nothing typed the file is only the form's fixed text, so its size is known exactly, and
    // a change to the banner, a label or a heading that alters its length shows here first.
    ASSERT_EQ(file.size(), 1131u);
    const ReadResult result = readApplication(file);
    const Application& application = readWhole(result);
    EXPECT_TRUE(application.complete());
    ASSERT_EQ(application.answers.size(), FormFieldCount);
    for (const RecordedAnswer& answer : application.answers) EXPECT_EQ(answer.keystrokes, "");
}

// Keys the entries take as they come, and what each entry then recorded.
struct TypedCase {
    // Zero-based index into answers. Give an entry one row at most: the test types all rows of an
    // entry one after the other, so with two of them neither would read back as recorded.
    std::size_t entry;
    // A view carries its length, so keys with a zero byte in them survive as long as the literal
    // has the sv suffix.
    std::string_view typed;
    std::string_view recorded;
};

// Recorded differs from typed only where an entry refused keys. Abbrev holds 3 characters, so from
// "\babcd" it drops the erase, having nothing to erase, and the d. Age keeps "1\n" out of "1\n2":
// the line end takes up a place like any other character.
const TypedCase TypedCases[] = {
    {Handle, "x\nabbrev     : y", "x\nabbrev     : y"},  // looks like the next label after a line end
    {Abbrev, "\babcd", "abc"},                           // an erase in an empty entry and a key past the end
    {Sex, "m\n\n\b\bf", "m\n\n\b\bf"},                   // line ends typed and erased again
    {RealName, "\x1b[2J\x1b]0;x\x07", "\x1b[2J\x1b]0;x\x07"},
    {4, "\x00\x48\x00\x50"sv, "\x00\x48\x00\x50"sv},  // two extended keys
    {5,
     "\x1a"
     "after",
     "\x1a"
     "after"},
    {Age, "1\n2", "1\n"},
    {Program, "\n", "\n"},
    {Comment1, "a\n\bb", "a\n\bb"},  // a line end erased before the next comment began
    {Comment3, "\xfe\xff\x80", "\xfe\xff\x80"},
    {Comment5, "last\n", "last\n"},
};

TEST(ApplicationReader, ReadsBackAwkwardKeysAsTheEntriesRecordedThem) {
    // This key is used up before the first entry opens; the handle's expected record does not
    // begin with a space.
    std::string keys = " ";
    for (std::size_t entry = 0; entry < FormFieldCount; ++entry) {
        // Keys must be typed in the order of the form, so the table is searched for each entry in
        // turn. An entry without a row gets Enter alone and stays empty.
        for (const TypedCase& c : TypedCases) {
            if (c.entry == entry) keys += c.typed;
        }
        keys += viewer_test::Enter;
    }
    const ReadResult result = readApplication(applicationFromRun(keys));
    const Application& application = readWhole(result);
    ASSERT_TRUE(application.complete());
    ASSERT_EQ(application.answers.size(), FormFieldCount);
    for (const TypedCase& c : TypedCases) {
        EXPECT_EQ(application.answers[c.entry].keystrokes, c.recorded) << "entry " << c.entry + 1;
    }
}

TEST(ApplicationReader, TakesALineEndTypedIntoACommentForTheEndOfTheLine) {
    // Nothing in the file tells the two apart: the next lines move down one comment, and the
    // fifth takes all that is left.
    const std::string keys = runKeys({"", "", "", "", "", "", "", "", "",    "",           "",     "",     "",   "",
                                      "", "", "", "", "", "", "", "", "one", "two\nthree", "four", "five", "six"});
    const ReadResult result = readApplication(applicationFromRun(keys));
    const Application& application = readWhole(result);
    ASSERT_TRUE(application.complete());
    // Six lines reach the reader where five comments were typed: one, two, three, four, five, six.
    // The first four fill comments 1 to 4, and comment 5 gets the last two, joined by the line
    // end.
    EXPECT_EQ(application.answers[Comment2].keystrokes, "two");
    EXPECT_EQ(application.answers[Comment3].keystrokes, "three");
    EXPECT_EQ(application.answers[Comment4].keystrokes, "four");
    EXPECT_EQ(application.answers[Comment5].keystrokes, "five\nsix");
}

// Everything a cut file shows must agree with the whole file: the entries before the cut
// whole, the one it falls in a beginning of its answer.
void expectAgreesWithWhole(const Application& cut, const Application& whole, std::size_t cutAt) {
    // ASSERT leaves only this helper, not the calling test, but it is enough to keep
    // whole.answers[entry] in range below.
    ASSERT_LE(cut.answers.size(), whole.answers.size()) << "cut at " << cutAt;
    for (std::size_t entry = 0; entry < cut.answers.size(); ++entry) {
        const std::string& part = cut.answers[entry].keystrokes;
        const std::string& full = whole.answers[entry].keystrokes;
        // Only the last answer of a cut file may be partial. Written as entry + 1 so that no
        // subtraction from an unsigned size is needed.
        if (entry + 1 < cut.answers.size()) {
            EXPECT_EQ(part, full) << "entry " << entry + 1 << ", cut at " << cutAt;
        } else {
            // Checks that part is a prefix of full. If part were longer, substr would stop at the
            // end of full and the two would differ, so surplus characters fail too.
            EXPECT_EQ(full.substr(0, part.size()), part) << "entry " << entry + 1 << ", cut at " << cutAt;
        }
    }
}

TEST(ApplicationReader, ReadsAFileCutAtAnyByteAsFarAsItGoes) {
    const std::string file = applicationFromRun(runKeys({"quilk\bl",
                                                         "qu",
                                                         "ab\ncd",
                                                         "\x00\x48"
                                                         "x"sv,
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "y",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "",
                                                         "first",
                                                         "ok\b\b",
                                                         "",
                                                         "",
                                                         "bye"}));
    const ReadResult wholeResult = readApplication(file);
    const Application& whole = readWhole(wholeResult);
    ASSERT_TRUE(whole.complete());
    // The last answer runs to the end of the file, so its size counted back from there gives its
    // start. This works because "bye" takes one byte a key; a line end in it would be one key but
    // two bytes in the file.
    const std::size_t lastCommentStart = file.size() - whole.answers[Comment5].keystrokes.size();
    // Starts at the empty file and stops one byte short of the whole, which has been read above.
    for (std::size_t length = 0; length < file.size(); ++length) {
        const std::string_view cutFile = std::string_view(file).substr(0, length);
        const ReadResult result = readApplication(cutFile);
        const auto* wrong = std::get_if<NotAnApplication>(&result);
        // Being cut short is never a reason for refusal: whatever is there must be read as the
        // beginning of an application.
        ASSERT_EQ(wrong, nullptr) << "cut at " << length << ": line " << wrong->line << ": " << wrong->reason;
        const Application& cut = std::get<Application>(result);
        expectAgreesWithWhole(cut, whole, length);
        // At exactly lastCommentStart the last label is all there and its answer is empty, which
        // is already a complete application.
        if (length < lastCommentStart) {
            ASSERT_FALSE(cut.complete()) << "cut at " << length;
            const std::size_t lastLine =
                length == 0 ? 1 : 1 + static_cast<std::size_t>(std::count(cutFile.begin(), cutFile.end() - 1, '\n'));
            EXPECT_EQ(cut.stop->line, lastLine) << "cut at " << length;
        } else {
            // A cut inside the last comment line leaves a file like a whole one.
            EXPECT_TRUE(cut.complete()) << "cut at " << length;
        }
    }
}

TEST(ApplicationReader, SaysWhereACutFileStops) {
    const std::string file = applicationFromRun(workedExampleKeys());
    const std::size_t abbrevLabel = file.find("\r\nabbrev");
    struct Cut {
        std::size_t length;
        StopPart part;
        // The entry whose label or answer the file stops in; a stop in the banner gives 0.
        std::size_t entry;
        std::size_t line;
        // How many answers are returned. An entry counts once its label is whole, so a stop inside
        // a label adds none.
        std::size_t answers;
    };
    const Cut cuts[] = {
        {0, StopPart::banner, 0, 1, 0},
        {200, StopPart::banner, 0, 4, 0},
        {abbrevLabel, StopPart::answer, Handle, 13, 1},
        {abbrevLabel + 1, StopPart::label, Abbrev, 13, 1},  // between CR and LF
        {abbrevLabel + 6, StopPart::label, Abbrev, 14, 1},
        {abbrevLabel + 2 + 13 + 1, StopPart::answer, Abbrev, 14, 2},
    };
    for (const Cut& c : cuts) {
        const ReadResult result = readApplication(std::string_view(file).substr(0, c.length));
        const Application& application = readWhole(result);
        // The optional must hold a value before the checks below look into it, so this one ends
        // the test.
        ASSERT_TRUE(application.stop.has_value()) << "cut at " << c.length;
        EXPECT_EQ(application.stop->part, c.part) << "cut at " << c.length;
        EXPECT_EQ(application.stop->entry, c.entry) << "cut at " << c.length;
        EXPECT_EQ(application.stop->line, c.line) << "cut at " << c.length;
        ASSERT_EQ(application.answers.size(), c.answers) << "cut at " << c.length;
        if (!application.answers.empty()) {
            // Only a stop inside an answer marks the last one as cut short; when the file stops in
            // a label, the answer before it had its line end or the beginning of one.
            EXPECT_EQ(application.answers.back().cutShort, c.part == StopPart::answer) << "cut at " << c.length;
        }
    }
}

TEST(ApplicationReader, ReadsWhatARunLeftOnAFullDisk) {
    const std::string keys = workedExampleKeys();
    const ReadResult wholeResult = readApplication(applicationFromRun(keys));
    const Application& whole = readWhole(wholeResult);
    // The stream writes 512 bytes at a time, so the disk fills in the middle of a block.
    for (const rlim_t room : {rlim_t{0}, rlim_t{300}, rlim_t{700}, rlim_t{1100}}) {
        const std::string file = applicationFromFullDisk(keys, room);
        // Shows that the run really filled the room it had. Even a form of empty answers takes
        // 1131 bytes, so the largest room, 1100, still cuts the file.
        ASSERT_EQ(file.size(), room);
        const ReadResult result = readApplication(file);
        const Application& cut = readWhole(result);
        EXPECT_FALSE(cut.complete()) << room << " bytes";
        expectAgreesWithWhole(cut, whole, room);
    }
}

// A damage done to a whole file, and the line and words the reader should blame.
struct Damage {
    std::string_view what;
    // Changes the whole file in place; the test makes a new file for each case, so one damage
    // never meets another.
    std::function<void(std::string&)> damage;
    std::size_t line;
    // Looked for inside the reader's reason, so a row may give just the part that matters.
    std::string_view reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Damage.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

void replaceFirst(std::string& file, std::string_view from, std::string_view to) {
    const std::size_t at = file.find(from);
    // A pattern that is not found fails the test here, before replace would throw on npos. The
    // caller goes on with an undamaged file.
    ASSERT_NE(at, std::string::npos) << from;
    file.replace(at, from.size(), to);
}

void replaceAll(std::string& file, std::string_view from, std::string_view to) {
    // The search goes on after the text just put in, so a replacement that contains the pattern is
    // not replaced again.
    for (std::size_t at = file.find(from); at != std::string::npos; at = file.find(from, at + to.size())) {
        file.replace(at, from.size(), to);
    }
}

const Damage Damages[] = {
    {"the banner's TAB made a space", [](std::string& f) { f[f.find('\t', f.find('\t') + 1)] = ' '; }, 3,
     "not the ZEM banner"},
    {"line ends made LF alone", [](std::string& f) { replaceAll(f, "\r\n", "\n"); }, 1, "LF alone"},
    {"a label misspelt", [](std::string& f) { replaceFirst(f, "abbrev     : ", "abbrv      : "); }, 14,
     "expected the label \"abbrev     : \""},
    {"a label line left out", [](std::string& f) { replaceFirst(f, "\r\nsex        : ", ""); }, 15,
     "expected the label \"sex        : \""},
    {"a heading changed", [](std::string& f) { replaceFirst(f, "( other information )", "( other informations)"); }, 28,
     "expected the heading \"--( other information )\""},
    {"a heading line made longer", [](std::string& f) { replaceFirst(f, "-\r\nprogram?", "--\r\nprogram?"); }, 28,
     "expected the line to end here"},
    {"the empty line before a heading left out",
     [](std::string& f) { replaceFirst(f, "\r\n\r\n--( other", "\r\n--( other"); }, 27, "expected an empty line"},
    {"an erase with nothing to erase", [](std::string& f) { replaceFirst(f, ": qu\r\n", ": \bqu\r\n"); }, 14,
     "a Backspace with nothing to erase, in the answer to \"abbrev\""},
    {"an answer longer than its entry", [](std::string& f) { replaceFirst(f, ": qu\r\n", ": quilk\r\n"); }, 14,
     "the answer to \"abbrev\" is longer than the 3 characters its entry holds"},
    {"a carriage return on its own", [](std::string& f) { replaceFirst(f, "quilk", "qu\rilk"); }, 13,
     "a carriage return that does not end a line"},
    {"lines added after the last comment", [](std::string& f) { f += "\r\n" + std::string(80, 'x'); }, 44,
     "comment line 5 is longer than the 73 characters its entry holds"},
    {"a letter", [](std::string& f) { f = "Dear ZEM,\r\nplease let me join.\r\n"; }, 1, "not the ZEM banner"},
    {"a picture", [](std::string& f) { f = "\x89PNG\r\n\x1a\n"; }, 1, "not the ZEM banner"},
};

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsNotAnApplicationAtTheLineOfTheDamage) {
    std::string file = applicationFromRun(workedExampleKeys());
    GetParam().damage(file);
    const ReadResult result = readApplication(file);
    const auto* wrong = std::get_if<NotAnApplication>(&result);
    // Must end the test, since a damaged file read as an application leaves wrong null.
    ASSERT_NE(wrong, nullptr) << GetParam().what;
    EXPECT_EQ(wrong->line, GetParam().line) << GetParam().what;
    EXPECT_NE(wrong->reason.find(GetParam().reason), std::string::npos) << GetParam().what << ": " << wrong->reason;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(Damages), test_support::NamedAfter<&Damage::what>{});

}  // namespace
}  // namespace zem
