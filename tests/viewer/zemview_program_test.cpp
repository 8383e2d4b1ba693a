// The built zemview on real files: what it prints, where, and the exit status it gives.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "viewer/command_line.h"
#include "viewer/file_input.h"
#include "viewer_fixtures.h"

namespace zem {
namespace {

using test_support::ProgramResult;
using test_support::runProgram;
using viewer_test::applicationFromFullDisk;
using viewer_test::applicationFromRun;
using viewer_test::runKeys;
using viewer_test::ScratchDirectory;
using viewer_test::writeBytes;
using viewer_test::zemviewPath;

// Starts the built program, found through the ZEMVIEW environment variable, and compares its
// standard output, standard error and exit status with what is expected. The fixture writes the
// input files, made by real generator runs or by hand, into a scratch directory; zemview() runs
// the program on them and hands back a ProgramResult. Records and reports are looked for on
// standard output, complaints on standard error. With several files the worst decides the status,
// and that is not the highest number: 1 wins over 3. The last test holds the manual page against
// the program's own help.
constexpr int Complete = 0, NotAnApplication = 1, Usage = 2, Incomplete = 3;

// Taken from the path the compiler was given for this file, so the source tree has to be there at
// run time, and a relative path holds only from the directory it was compiled in.
const std::filesystem::path SourceRoot = std::filesystem::path(__FILE__).parent_path() / "../..";

// GoogleTest makes a new fixture for each test, so no test sees another's files. A failed ASSERT
// in SetUp keeps the test body from running, so an unset ZEMVIEW gives one clear message.
class ZemviewProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(zemviewPath().empty()) << "ZEMVIEW is not set"; }

    // Returns the full path, which is also the name the program repeats in headings, records and
    // errors.
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = (directory / name).string();
        writeBytes(path, bytes);
        return path;
    }
    // Two answers are enough for a complete file, since the console gives Enter for the entries
    // left out. The first one is corrected on the way, so the final "quill" and the typed keys
    // differ.
    std::string wholeApplication() { return file("ZEM.APP", applicationFromRun(runKeys({"quilk\bl", "qu"}))); }
    // Standard input is empty unless a test names a file for it, so the program cannot sit waiting
    // for a terminal.
    ProgramResult zemview(const std::vector<std::string>& arguments, const std::string& standardInput = "/dev/null") {
        return runProgram({.program = zemviewPath(), .arguments = arguments, .inputFile = standardInput});
    }

    ScratchDirectory directory;
};

TEST_F(ZemviewProgram, ShowsAWholeApplicationAndSucceeds) {
    const ProgramResult run = zemview({wholeApplication()});
    EXPECT_EQ(run.exitStatus, Complete);
    EXPECT_NE(run.output.find("\nhandle     : quill\nabbrev     : qu\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "reverse video on a file";
    EXPECT_EQ(run.errors, "");
}

TEST_F(ZemviewProgram, SaysAFileFromAFullDiskIsIncomplete) {
    // The limit has to fall after the handle's answer, which is looked for below, and before the
    // end of the file.
    const std::string cut = file("cut.app", applicationFromFullDisk(runKeys({"quilk\bl", "qu"}), 1100));
    const ProgramResult run = zemview({cut});
    EXPECT_EQ(run.exitStatus, Incomplete);
    EXPECT_NE(run.output.find("\n[incomplete: the file stops in line "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("handle     : quill\n"), std::string::npos) << run.output;
}

TEST_F(ZemviewProgram, NamesTheFileAndLineOfWhatIsNotAnApplicationAndReadsTheRest) {
    const std::string letter = file("letter.txt", "Dear ZEM,\r\nplease let me join.\r\n");
    const std::string cut = file("cut.app", applicationFromRun("").substr(0, 700));
    const ProgramResult run = zemview({letter, cut, wholeApplication()});
    // The cut file alone would give 3; the letter, which is no application, outweighs it.
    EXPECT_EQ(run.exitStatus, NotAnApplication);
    EXPECT_EQ(run.errors,
              "zemview: " + letter + ":1: not a ZEM application: the first ten lines are not the ZEM banner\n");
    EXPECT_EQ(run.output.find("letter.txt"), std::string::npos);
    // The heading's second pair of lines is followed by a space because the file's time comes
    // next. Looking for whole headings keeps a path that merely occurs elsewhere from matching.
    const std::size_t cutShown = run.output.find("\u2500\u2500 " + cut + " \u2500\u2500 ");
    const std::size_t wholeShown =
        run.output.find("\u2500\u2500 " + (directory / "ZEM.APP").string() + " \u2500\u2500 ");
    ASSERT_NE(cutShown, std::string::npos) << run.output;
    ASSERT_NE(wholeShown, std::string::npos) << run.output;
    EXPECT_LT(cutShown, wholeShown);
}

TEST_F(ZemviewProgram, ReportsAFileThatCannotBeRead) {
    const std::string missing = (directory / "missing.app").string();
    const ProgramResult run = zemview({missing});
    EXPECT_EQ(run.exitStatus, NotAnApplication);
    EXPECT_EQ(run.errors, "zemview: " + missing + ": cannot read: No such file or directory\n");
}

TEST_F(ZemviewProgram, WritesOneJsonLineOrCsvRowPerApplication) {
    const std::string whole = wholeApplication();
    const std::string cut = file("cut.app", applicationFromRun("").substr(0, 1000));
    const ProgramResult json = zemview({"--json", whole, cut});
    EXPECT_EQ(json.exitStatus, Incomplete);
    // One line feed per record: a record spread over several lines, or a missing last line end,
    // would change the count. The CSV below has one more for its header.
    ASSERT_EQ(std::count(json.output.begin(), json.output.end(), '\n'), 2) << json.output;
    EXPECT_TRUE(json.output.starts_with("{\"file\":\"" + whole + "\",\"complete\":true,")) << json.output;
    EXPECT_NE(json.output.find("\n{\"file\":\"" + cut + "\",\"complete\":false,\"stop\":{"), std::string::npos);

    const ProgramResult csv = zemview({"--csv", whole, cut});
    EXPECT_EQ(csv.exitStatus, Incomplete);
    ASSERT_EQ(std::count(csv.output.begin(), csv.output.end(), '\n'), 3) << csv.output;
    EXPECT_TRUE(csv.output.starts_with("file,complete,handle,")) << csv.output;
    EXPECT_NE(csv.output.find("\r\n" + whole + ",yes,quill,qu,"), std::string::npos) << csv.output;
    EXPECT_NE(csv.output.find("\r\n" + cut + ",no,"), std::string::npos) << csv.output;
}

// The first cell of each line of a list on a pipe, the header's included.
std::vector<std::string> listedFiles(const std::string& list) {
    std::vector<std::string> files;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\n', at);
        // Without a line feed, end is npos and the length is larger than what is left, which
        // substr cuts to the rest of the text. The loop has to break in that case, because npos +
        // 1 is 0 and it would start over without end.
        const std::string line = list.substr(at, end - at);
        files.push_back(line.substr(0, line.find('\t')));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return files;
}

TEST_F(ZemviewProgram, ListsEveryApplicationThatCanBeReadAndNamesTheRest) {
    const std::string whole = wholeApplication();
    const std::string missing = (directory / "missing.app").string();
    const std::string letter = file("letter.txt", "Dear ZEM,\r\n");
    const std::string cut = file("cut.app", applicationFromRun("").substr(0, 1000));
    const ProgramResult run = zemview({"--list", missing, whole, letter, cut});
    EXPECT_EQ(run.exitStatus, NotAnApplication) << "the worst of them";
    EXPECT_EQ(run.errors, "zemview: " + missing + ": cannot read: No such file or directory\n" + "zemview: " + letter +
                              ":1: not a ZEM application: the first ten lines are not the ZEM banner\n");
    // The readable files stay in the order given, and those that failed leave no row behind.
    EXPECT_EQ(listedFiles(run.output), (std::vector<std::string>{"file", whole, cut})) << run.output;
    EXPECT_NE(run.output.find("\tcomplete\tquill\t"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\tincomplete\t"), std::string::npos) << run.output;
}

TEST_F(ZemviewProgram, SortsByTimeOldestFirstAndStandardInputLast) {
    const std::string newer = wholeApplication();
    const std::string older = file("older.app", applicationFromRun(""));
    const std::string missing = (directory / "missing.app").string();
    // The files are written moments apart, the newer one first, so both times are set by hand. The
    // first pair spells out its type because the list's type is deduced from it.
    for (const auto& [path, seconds] : {std::pair{newer, std::time_t{1772357400}}, {older, std::time_t{1771092307}}}) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }
    // Standard input is named first and must still come last, as it has no time to sort by. It is
    // fed the newer file, which is why its row shows "quill" too.
    const ProgramResult list = zemview({"--list", "--sort", "time", "-", missing, newer, older}, newer);
    EXPECT_EQ(list.exitStatus, NotAnApplication);
    EXPECT_EQ(list.errors, "zemview: " + missing + ": cannot read: No such file or directory\n");
    EXPECT_EQ(listedFiles(list.output), (std::vector<std::string>{"file", older, newer, "-"})) << list.output;
    // Standard input's time cell is there, and empty.
    EXPECT_NE(list.output.find("\n-\t\tcomplete\tquill\t"), std::string::npos) << list.output;

    // Both are in one directory, so the file names decide: "ZEM.APP" comes before "older.app"
    // because capitals have the lower byte values. By time the order was the other way round.
    const ProgramResult byName = zemview({"--list", "--sort", "name", older, newer});
    EXPECT_EQ(listedFiles(byName.output), (std::vector<std::string>{"file", newer, older})) << byName.output;
}

TEST_F(ZemviewProgram, LeavesTheBannerOutOnlyWhenAsked) {
    const std::string whole = wholeApplication();
    const ProgramResult shown = zemview({whole});
    const ProgramResult left = zemview({"--no-banner", whole});
    const ProgramResult typed = zemview({"--no-banner", "--as-typed", whole});
    const std::string heading = shown.output.substr(0, shown.output.find('\n') + 1);
    // Everything after the banner is the same.
    const std::size_t firstSection = shown.output.find("--( personal information )");
    ASSERT_NE(firstSection, std::string::npos);
    // Ten banner lines of 20 bytes or more on average have to lie between the heading and the
    // first section.
    EXPECT_GT(firstSection, heading.size() + 10 * 20) << "the banner is shown by default";
    // The blank line between banner and first section goes with the banner: the section follows
    // the heading directly.
    EXPECT_EQ(left.output, heading + shown.output.substr(firstSection));
    EXPECT_TRUE(typed.output.starts_with(heading + "--( personal information )")) << typed.output;
    EXPECT_NE(typed.output.find("  (typed)  : quilk<BS>l\n"), std::string::npos) << typed.output;
}

// The abbreviation comes straight after the handle's keys: it was typed without a correction and
// gets no (typed) row.
TEST_F(ZemviewProgram, ShowsTheKeysOfACorrectionAsTyped) {
    const ProgramResult run = zemview({"--as-typed", wholeApplication()});
    EXPECT_EQ(run.exitStatus, Complete);
    EXPECT_NE(run.output.find("\nhandle     : quill\n  (typed)  : quilk<BS>l\nabbrev     : qu\n"), std::string::npos)
        << run.output;
}

// message is the bare text; the test puts "zemview: " before it and the usage line after it.
struct WrongArguments {
    std::vector<std::string> arguments;
    std::string_view message;
};

TEST_F(ZemviewProgram, RefusesWrongArgumentsBeforeReadingAnything) {
    // A good file is among the arguments of several cases, so output of any kind would show that
    // reading had begun before the arguments were checked.
    const std::string whole = wholeApplication();
    const WrongArguments cases[] = {
        {{}, "no file given"},
        {{"--json"}, "no file given"},
        {{"-x", whole}, "unknown option '-x'"},
        {{whole, "--colour"}, "unknown option '--colour'"},
        {{"--json", "--csv", whole}, "--json and --csv cannot be used together"},
        {{"--as-typed", "--json", whole}, "--as-typed and --json cannot be used together"},
    };
    for (const WrongArguments& c : cases) {
        const ProgramResult run = zemview(c.arguments);
        EXPECT_EQ(run.exitStatus, Usage) << c.message;
        EXPECT_EQ(run.output, "") << c.message;
        EXPECT_EQ(run.errors, "zemview: " + std::string(c.message) + "\n" + std::string(ViewerUsageLine));
    }
}

// The version as the build names it: the project's own, in the top CMakeLists.txt.
std::string projectVersion() {
    const std::string cmake = viewer_test::readBytes(SourceRoot / "CMakeLists.txt");
    constexpr std::string_view Start = "project(zemapp VERSION ";
    const std::size_t at = cmake.find(Start);
    // An empty result means the project line was not found. The caller asserts on it, since an
    // empty version would make its comparison meaningless.
    if (at == std::string::npos) return {};
    const std::size_t from = at + Start.size();
    // The version ends at the next space or closing parenthesis, whichever comes first, so it does
    // not matter whether more arguments follow it in project().
    return cmake.substr(from, cmake.find_first_of(" )", from) - from);
}

TEST_F(ZemviewProgram, GivesHelpAndVersionOnStandardOutputAndReadsNothing) {
    // Opening this file would give an error and status 1, so status 0 with no errors shows that
    // --help and --version win over the files, wherever --help stands.
    const std::string missing = (directory / "missing.app").string();
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"-h", missing}, {missing, "--help", "--json"}}) {
        const ProgramResult help = zemview(arguments);
        EXPECT_EQ(help.exitStatus, Complete) << testing::PrintToString(arguments);
        EXPECT_EQ(help.errors, "") << testing::PrintToString(arguments);
        EXPECT_TRUE(help.output.starts_with(ViewerUsageLine)) << help.output;
        EXPECT_NE(help.output.find("man zemview"), std::string::npos) << help.output;
        EXPECT_NE(help.output.find("ZEM.APP.~1~"), std::string::npos) << "the names of the earlier applications";
    }
    const std::string version = projectVersion();
    ASSERT_FALSE(version.empty());
    const ProgramResult run = zemview({"--version", missing});
    EXPECT_EQ(run.exitStatus, Complete);
    EXPECT_EQ(run.output, "zemview " + version + "\n");
    EXPECT_EQ(run.errors, "");
}

TEST_F(ZemviewProgram, ReadsStandardInputForADash) {
    const std::string whole = wholeApplication();
    const ProgramResult fromFile = zemview({whole});
    // The same bytes as in the run before, this time through standard input. Records call it "-",
    // while error messages say "standard input".
    const ProgramResult fromInput = zemview({"-"}, whole);
    EXPECT_EQ(fromInput.exitStatus, Complete) << fromInput.errors;
    // The same but for the file's heading: standard input has no name or time to head it with.
    ASSERT_TRUE(fromFile.output.starts_with("\u2500\u2500 " + whole + " \u2500\u2500 ")) << fromFile.output;
    EXPECT_EQ(fromInput.output, fromFile.output.substr(fromFile.output.find('\n') + 1));

    const ProgramResult json = zemview({"--json", "-"}, whole);
    EXPECT_TRUE(json.output.starts_with("{\"file\":\"-\",\"complete\":true,")) << json.output;

    const ProgramResult letter = zemview({"-"}, file("letter.txt", "Dear ZEM,\r\n"));
    EXPECT_EQ(letter.exitStatus, NotAnApplication);
    EXPECT_EQ(letter.errors,
              "zemview: standard input:1: not a ZEM application: the first ten lines are not the ZEM banner\n");
}

// An empty file counts as an application stopped at its first byte, with status 3, not as
// something else with status 1.
TEST_F(ZemviewProgram, SaysAnEmptyFileIsEmpty) {
    const std::string empty = file("empty.app", "");
    const ProgramResult run = zemview({empty});
    EXPECT_EQ(run.exitStatus, Incomplete);
    EXPECT_TRUE(run.output.starts_with("\u2500\u2500 " + empty + " \u2500\u2500 ")) << run.output;
    EXPECT_TRUE(run.output.ends_with(" \u2500\u2500\n[incomplete: the file is empty]\n")) << run.output;
    // The default /dev/null is the empty input here, and no heading comes before the message.
    EXPECT_EQ(zemview({"-"}).output, "[incomplete: the file is empty]\n") << "an empty standard input";
    const ProgramResult json = zemview({"--json", empty});
    EXPECT_NE(json.output.find("\"complete\":false,\"stop\":{\"line\":1,\"part\":\"banner\",\"entry\":null}"),
              std::string::npos)
        << json.output;
}

// ftruncate sets the size without writing data: the file reads as zero bytes and takes next to no
// disk space, even at 1 GiB. EXPECT is used because an ASSERT cannot return from a function that
// has a result.
std::string sparseFile(const std::filesystem::path& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(::ftruncate(fd, size), 0) << path;
    ::close(fd);
    return path.string();
}

TEST_F(ZemviewProgram, RefusesAFileLargerThanAnyApplicationAndReadsTheRest) {
    const std::string whole = wholeApplication();
    // A shift by 20 bits divides by 1,048,576, which turns bytes into MiB.
    const std::string limit = std::to_string(LargestApplicationFile >> 20) + " MiB";
    const auto largest = static_cast<off_t>(LargestApplicationFile);
    // One byte over is the smallest size that has to be refused.
    const std::string overLimit = sparseFile(directory / "over.app", largest + 1);
    const std::string gibibyte = sparseFile(directory / "huge.app", off_t{1} << 30);
    struct Case {
        std::string path;
        std::string standardInput;
        std::string named;
    };
    // The two sparse files have a size that could be looked up. /dev/zero has none and never ends,
    // so the limit must also hold while reading, both for a named file and for standard input.
    const Case cases[] = {
        {overLimit, "/dev/null", overLimit},
        {gibibyte, "/dev/null", gibibyte},
        {"/dev/zero", "/dev/null", "/dev/zero"},
        {"-", "/dev/zero", "standard input"},
    };
    for (const Case& c : cases) {
        const ProgramResult run = zemview({"--json", c.path, whole}, c.standardInput);
        EXPECT_EQ(run.exitStatus, NotAnApplication) << c.named;
        EXPECT_EQ(run.errors, "zemview: " + c.named + ": too large to be an application: more than " + limit + "\n");
        // Refusing one file must not cost the next: the whole application is still read and is the
        // first thing printed.
        EXPECT_TRUE(run.output.starts_with("{\"file\":\"" + whole + "\",")) << run.output;
    }
    // A file of the limit itself is read.
    const std::string atLimit = sparseFile(directory / "limit.app", largest);
    // The status is 1 as for a refused file, so the message tells the two apart: zero bytes
    // failing the banner check means that the file got past the size check and was read.
    const ProgramResult run = zemview({atLimit});
    EXPECT_EQ(run.exitStatus, NotAnApplication);
    EXPECT_EQ(run.errors,
              "zemview: " + atLimit + ":1: not a ZEM application: the first ten lines are not the ZEM banner\n");
}

TEST_F(ZemviewProgram, GuardsFormulasInCsvUnlessAskedForTheExactCells) {
    // The handle is the first entry, so its cell follows ",yes," in the row. It needs quotes for
    // its comma, and the apostrophe of the guard goes inside them.
    const std::string formula = file("formula.app", applicationFromRun(runKeys({R"(=HYPERLINK("http://e.x","go"))"})));
    const ProgramResult guarded = zemview({"--csv", formula});
    EXPECT_EQ(guarded.exitStatus, Complete);
    EXPECT_NE(guarded.output.find(",yes,\"'=HYPERLINK(\"\"http://e.x\"\",\"\"go\"\")\","), std::string::npos)
        << guarded.output;
    const ProgramResult exact = zemview({"--csv-exact", formula});
    EXPECT_EQ(exact.exitStatus, Complete);
    EXPECT_NE(exact.output.find(",yes,\"=HYPERLINK(\"\"http://e.x\"\",\"\"go\"\")\","), std::string::npos)
        << exact.output;
    EXPECT_EQ(exact.output.substr(0, exact.output.find('\n')), guarded.output.substr(0, guarded.output.find('\n')))
        << "the same header";
}

TEST_F(ZemviewProgram, TakesAFileNamedLikeAnOptionAfterTheEndOfOptions) {
    const std::string dashed = file("--json", applicationFromRun(""));
    const ProgramResult run = zemview({"--", dashed});
    EXPECT_EQ(run.exitStatus, Complete) << run.errors;
    EXPECT_NE(run.output.find("--( personal information )"), std::string::npos);
}

// The options --help lists: every word that starts with "-" and a letter.
std::vector<std::string> optionsInHelp(const std::string& help) {
    std::vector<std::string> options;
    for (std::size_t at = help.find('-'); at != std::string::npos; at = help.find('-', at + 1)) {
        // A dash inside a word has a letter before it and the second dash of "--json" has a dash,
        // so neither starts an option. The bracket is for usage text such as "[--json]".
        const bool wordStart = at == 0 || help[at - 1] == ' ' || help[at - 1] == '[';
        std::size_t end = at;
        while (end < help.size() && help[end] == '-') ++end;
        // A dash standing alone, as the name for standard input does, and a bare "--" have no
        // lower-case letter after them and are passed over.
        if (!wordStart || end == help.size() || !std::islower(static_cast<unsigned char>(help[end]))) continue;
        while (end < help.size() && (std::islower(static_cast<unsigned char>(help[end])) || help[end] == '-')) ++end;
        options.push_back(help.substr(at, end - at));
        // Goes on after the option, so the dash inside "--as-typed" is not met again. The loop's
        // search starts one past this, which skips nothing, as the character here is not a dash.
        at = end;
    }
    return options;
}

// In a roff source a literal minus is written as a backslash and a dash, so "--json" has to be
// looked for as "\-\-json".
std::string inRoff(std::string_view text) {
    std::string roff;
    for (const char c : text) {
        if (c == '-') roff += '\\';
        roff += c;
    }
    return roff;
}

TEST(ZemviewManual, IsWellFormedAndNamesEveryOptionTheHelpLists) {
    ASSERT_FALSE(zemviewPath().empty()) << "ZEMVIEW is not set";
    const std::filesystem::path page = SourceRoot / "docs/zemview.1";
    // -ww turns on all of groff's warnings and -z keeps it from printing the page, so any text on
    // standard error is a complaint about the source.
    const ProgramResult lint =
        runProgram({.program = "/usr/bin/groff", .arguments = {"-man", "-ww", "-z", page.string()}});
    EXPECT_EQ(lint.exitStatus, 0);
    EXPECT_EQ(lint.errors, "");
    const std::string text = viewer_test::readBytes(page);
    const std::vector<std::string> options =
        optionsInHelp(runProgram({.program = zemviewPath(), .arguments = {"--help"}}).output);
    // Without a lower bound, a help text in which no option was recognised would leave the loop
    // below with nothing to check, and the test would pass.
    EXPECT_GE(options.size(), 7u) << testing::PrintToString(options);
    for (const std::string& option : options) EXPECT_NE(text.find(inRoff(option)), std::string::npos) << option;
    // The page has to give the four exit statuses, each in bold on a line of its own. The size
    // limit and the version below are taken from the code and the build, so changing either means
    // changing the page.
    for (const char* status : {".B 0\n", ".B 1\n", ".B 2\n", ".B 3\n"}) EXPECT_NE(text.find(status), std::string::npos);
    EXPECT_NE(text.find(std::to_string(LargestApplicationFile >> 20) + " MiB"), std::string::npos) << "the size limit";
    EXPECT_NE(text.find("\"zemapp " + projectVersion() + "\""), std::string::npos) << "the version";
}

}  // namespace
}  // namespace zem
