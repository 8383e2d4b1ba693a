// The built zemview on real files: what it prints, where, and the exit status it gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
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

constexpr int Complete = 0, NotAnApplication = 1, Usage = 2, Incomplete = 3;

class ZemviewProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(zemviewPath().empty()) << "ZEMVIEW is not set"; }

    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = (directory / name).string();
        writeBytes(path, bytes);
        return path;
    }
    std::string wholeApplication() { return file("ZEM.APP", applicationFromRun(runKeys({"quilk\bl", "qu"}))); }
    ProgramResult zemview(const std::vector<std::string>& arguments) {
        return runProgram({.program = zemviewPath(), .arguments = arguments});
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
    EXPECT_EQ(run.exitStatus, NotAnApplication);
    EXPECT_EQ(run.errors,
              "zemview: " + letter + ":1: not a ZEM application: the first ten lines are not the ZEM banner\n");
    EXPECT_EQ(run.output.find("letter.txt"), std::string::npos);
    const std::size_t cutShown = run.output.find("\u2500\u2500 " + cut + " \u2500\u2500\n");
    const std::size_t wholeShown =
        run.output.find("\u2500\u2500 " + (directory / "ZEM.APP").string() + " \u2500\u2500\n");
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

TEST_F(ZemviewProgram, ShowsTheKeysOfACorrectionAsTyped) {
    const ProgramResult run = zemview({"--as-typed", wholeApplication()});
    EXPECT_EQ(run.exitStatus, Complete);
    EXPECT_NE(run.output.find("\nhandle     : quill\n  (typed)  : quilk<BS>l\nabbrev     : qu\n"), std::string::npos)
        << run.output;
}

TEST_F(ZemviewProgram, RefusesWrongArguments) {
    const std::string whole = wholeApplication();
    const std::vector<std::vector<std::string>> wrong = {
        {}, {"--json", "--csv", whole}, {"--as-typed", "--json", whole}, {"--colour", whole}, {"--json"},
    };
    for (const auto& arguments : wrong) {
        const ProgramResult run = zemview(arguments);
        EXPECT_EQ(run.exitStatus, Usage) << testing::PrintToString(arguments);
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(run.errors.starts_with("zemview: ")) << run.errors;
        EXPECT_NE(run.errors.find("usage: zemview"), std::string::npos) << run.errors;
    }
    const ProgramResult help = zemview({"--help"});
    EXPECT_EQ(help.exitStatus, Complete);
    EXPECT_TRUE(help.output.starts_with("usage: zemview")) << help.output;
}

TEST_F(ZemviewProgram, TakesAFileNamedLikeAnOptionAfterTheEndOfOptions) {
    const std::string dashed = file("--json", applicationFromRun(""));
    const ProgramResult run = zemview({"--", dashed});
    EXPECT_EQ(run.exitStatus, Complete) << run.errors;
    EXPECT_NE(run.output.find("--( personal information )"), std::string::npos);
}

TEST(ZemviewManual, IsWellFormedAndNamesEveryOption) {
    const std::filesystem::path page = std::filesystem::path(__FILE__).parent_path() / "../../docs/zemview.1";
    const ProgramResult lint =
        runProgram({.program = "/usr/bin/groff", .arguments = {"-man", "-ww", "-z", page.string()}});
    EXPECT_EQ(lint.exitStatus, 0);
    EXPECT_EQ(lint.errors, "");
    const std::string text = viewer_test::readBytes(page);
    for (const char* option : {"\\-\\-as\\-typed", "\\-\\-json", "\\-\\-csv", "\\-\\-help"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
    for (const char* status : {".B 0\n", ".B 1\n", ".B 2\n", ".B 3\n"}) EXPECT_NE(text.find(status), std::string::npos);
}

}  // namespace
}  // namespace zem
