// The list of applicants: which answers it shows, and columns that line up on a terminal
// however many bytes a cell takes and whatever marks its tokens.

#include "viewer/applicant_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "viewer/application_reader.h"
#include "viewer_fixtures.h"

namespace zem {
namespace {

using viewer_test::applicationFromRun;
using viewer_test::runKeys;

// A helper that returns a value cannot use the ASSERT macros, so a refused file is recorded as a
// failure and an empty application is handed back. The test then runs on, and its later mismatches
// follow from this one.
Application readOrFail(std::string_view file) {
    const ReadResult result = readApplication(file);
    if (const auto* wrong = std::get_if<NotAnApplication>(&result)) {
        ADD_FAILURE() << "line " << wrong->line << ": " << wrong->reason;
        return {};
    }
    return std::get<Application>(result);
}

// Every answer in the order of the form, each its entry's name, so that a cell shows which
// entry it came from; the handle and the real name as given.
std::string keysNamingEachEntry(std::string_view handle, std::string_view realName) {
    std::string keys = " ";
    // The "-" at places 0 and 3 are placeholders: the loop below puts the handle and the real name
    // there. The rest are typed as they stand, so "affils" comes from entry 10 and "position" from
    // entry 19.
    constexpr std::string_view Names[] = {"-",     "abbr",  "sex", "-",      "voice",  "data",     "city",
                                          "cty",   "ag",    "yb",  "affils", "cpu",    "card",     "modem",
                                          "y",     "langs", "n",   "bbs",    "number", "position", "years",
                                          "takes", "c1",    "c2",  "c3",     "c4",     "c5"};
    for (std::size_t entry = 0; entry < std::size(Names); ++entry) {
        keys += entry == 0 ? handle : entry == 3 ? realName : Names[entry];
        keys += viewer_test::Enter;
    }
    return keys;
}

TEST(ApplicantList, ShowsTheHandleRealNamePositionAndAffilsOfTheFinalAnswers) {
    // The \b rubs out the k, so "quilk\bl" must be listed as "quill": the list shows the final
    // answer and not the keys typed.
    const Application application = readOrFail(applicationFromRun(keysNamingEachEntry("quilk\bl", "Q")));
    const ListLine line = listLine("a.app", ModifiedTime{}, application, TokenMarking::plain);
    std::vector<std::string> cells;
    for (const ListCell& cell : line) cells.push_back(cell.text);
    // The second cell is empty because the ModifiedTime given holds no time. Position stands
    // before affils here, though the form asks for them the other way round.
    EXPECT_EQ(cells, (std::vector<std::string>{"a.app", "", "complete", "quill", "Q", "position", "affils"}));
    std::vector<std::string> header;
    for (const ListCell& cell : listHeader()) header.push_back(cell.text);
    EXPECT_EQ(header,
              (std::vector<std::string>{"file", "modified", "state", "handle", "real name", "position", "affils"}));
}

// The name's byte 82 is é in code page 437 and comes out as the two bytes C3 A9. The d after it is
// written \x64 because a plain d would be read as part of the hex escape.
TEST(ApplicantList, LinesUpColumnsByCharactersNotBytesOrMarks) {
    // "é" is two bytes in UTF-8, "^[" a token that a terminal gets in reverse video.
    const Application marked = readOrFail(applicationFromRun(keysNamingEachEntry("\x1b[2J", "Z\x82\x64")));
    const Application plain = readOrFail(applicationFromRun(keysNamingEachEntry("ab", "Bo")));
    // Builds the same three lines for either marking, so the two tables can differ in nothing but
    // the marks.
    const auto table = [&](TokenMarking marking) {
        return alignedTable({listHeader(), listLine("\xC3\xA9.app", ModifiedTime{}, marked, marking),
                             listLine("b.app", ModifiedTime{}, plain, marking)});
    };
    // "é.app" is five characters in six bytes. The file column is five wide plus a gap of two, so
    // both rows need the same padding; counting bytes would set one of them off by a column.
    const std::string expected =
        "file   modified  state     handle  real name  position  affils\n"
        "\xC3\xA9.app            complete  ^[[2J   Z\xC3\xA9\x64        position  affils\n"
        "b.app            complete  ab      Bo         position  affils\n";
    EXPECT_EQ(table(TokenMarking::plain), expected);
    // The marks add nine bytes around the two of the token. Once they are taken out, the table
    // must equal the plain one, which shows that they were not counted as width.
    std::string shown = table(TokenMarking::reverseVideo);
    const std::string token = "\x1B[7m^[\x1B[27m";
    const std::size_t at = shown.find(token);
    // Stops here when the token is not found, since replace would throw on npos.
    ASSERT_NE(at, std::string::npos) << shown;
    shown.replace(at, token.size(), "^[");
    EXPECT_EQ(shown, expected);
}

TEST(ApplicantList, LeavesEmptyWhatAnIncompleteFileDoesNotReachAndEndsNoLineInSpaces) {
    const std::string file = applicationFromRun(keysNamingEachEntry("quill", "Q"));
    // Cuts the file just before the line that starts with affils, so the handle and the real name
    // are still there. Were there no such line, the whole file would be read and the state would
    // not be "incomplete".
    const Application cut = readOrFail(std::string_view(file).substr(0, file.find("\r\naffils")));
    const ListLine line = listLine("cut.app", ModifiedTime{}, cut, TokenMarking::plain);
    // Seven cells take six tabs even where cells are empty, so a field keeps its place for
    // whatever splits the line. The aligned table instead ends the row at its last filled cell.
    EXPECT_EQ(tabSeparated(line), "cut.app\t\tincomplete\tquill\tQ\t\t\n");
    EXPECT_EQ(alignedTable({listHeader(), line}),
              "file     modified  state       handle  real name  position  affils\n"
              "cut.app            incomplete  quill   Q\n");
}

}  // namespace
}  // namespace zem
