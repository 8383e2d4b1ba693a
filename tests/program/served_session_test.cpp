// The built program served to applicants (--spool), on a pseudo-terminal of its own as an SSH
// or telnet server gives it: one new file a session in the spool, with the bytes a run of the
// user's own leaves in ZEM.APP, or none for a session that never reached the first entry; the
// limits that end a session, what the applicant is told, and the sysop's one line.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/headless_run.h"
#include "support/program_run.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"

namespace zem {
namespace {

using test_support::HeadlessRun;
using test_support::readWholeFile;
using test_support::TempDirectory;

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The file a run of the user's own leaves for these keys, Enter for every entry after them.
std::string fileFor(const std::string& keys) {
    HeadlessRun run(keys + std::string(27, '\r'));
    run.performAll();
    return run.file();
}

struct Record {
    std::string file;
    std::string bytes;
    std::string ended;
    std::string peer;
};

// The sysop's line, on standard error (the terminal here), once the terminal is put back.
std::optional<Record> recordIn(const std::string& written) {
    static const std::regex line(
        "zemapp: session start=[0-9]{8}T[0-9]{6}Z end=[0-9]{8}T[0-9]{6}Z file=(\\S+) "
        "bytes=([0-9]+) ended=(\\S+) peer=(\\S+) uid=[0-9]+\r\n$");
    std::smatch found;
    if (!std::regex_search(written, found, line)) return std::nullopt;
    return Record{found[1], found[2], found[3], found[4]};
}

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) files.push_back(entry.path());
    return files;
}

struct ServedCase {
    const char* what;
    std::vector<std::string> limits;
    std::string keys;
    int exitStatus;
    // What the spool's one file holds; none for no file.
    std::optional<std::string> file;
    std::string told;  // on the applicant's screen at the end
    std::string ended;
    // SSH_CONNECTION and REMOTEHOST as the server sets them, and the peer recorded.
    const char* sshConnection = nullptr;
    const char* remoteHost = nullptr;
    std::string peer = "-";

    friend void PrintTo(const ServedCase& c, std::ostream* os) { *os << c.what; }
};

class ServedSession : public test_support::BuiltProgramTest, public ::testing::WithParamInterface<ServedCase> {
protected:
    TempDirectory home;
    TempDirectory spool;
};

TEST_P(ServedSession, LeavesOneFileOrNoneAndOneRecordLine) {
    const ServedCase& c = GetParam();
    std::vector<std::string> arguments = {"--spool", spool.path().string(), "--record", "stderr"};
    arguments.insert(arguments.end(), c.limits.begin(), c.limits.end());
    const auto result = test_support::runOnTerminal(
        {.program = program, .arguments = arguments, .directory = home.path(), .keys = c.keys, .childSetup = [&c] {
             // Whatever the server's umask, the
             // reviewers' group reads the file.
             ::umask(077);
             ::unsetenv("SSH_CONNECTION");
             ::unsetenv("REMOTEHOST");
             if (c.sshConnection) ::setenv("SSH_CONNECTION", c.sshConnection, 1);
             if (c.remoteHost) ::setenv("REMOTEHOST", c.remoteHost, 1);
         }});
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_TRUE(result.modesAsFound);
    EXPECT_TRUE(filesIn(home.path()).empty()) << "no ZEM.APP, no copy, no lock where the program runs";
    const std::vector<std::filesystem::path> files = filesIn(spool.path());
    const std::optional<Record> record = recordIn(result.written);
    ASSERT_TRUE(record) << "no record line at the end of: "
                        << result.written.substr(result.written.size() > 600 ? result.written.size() - 600 : 0);
    EXPECT_EQ(record->ended, c.ended);
    EXPECT_EQ(record->peer, c.peer);
    EXPECT_NE(result.written.find(c.told), std::string::npos) << c.told;
    if (!c.file) {
        EXPECT_TRUE(files.empty());
        EXPECT_EQ(record->file, "-");
        EXPECT_EQ(record->bytes, "0");
        return;
    }
    ASSERT_EQ(files.size(), 1u);
    const std::string kept = readWholeFile(files[0]);
    EXPECT_EQ(kept, *c.file);
    EXPECT_EQ(record->file, files[0].filename().string());
    EXPECT_EQ(record->bytes, std::to_string(kept.size()));
    struct stat status {};
    ASSERT_EQ(::stat(files[0].c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

const std::string Complete = "the application is complete and handed in";
const std::string NothingKept = "nothing was kept, as no entry had begun";
const std::string Kept = "the answers typed so far are kept";

INSTANTIATE_TEST_SUITE_P(
    Cases, ServedSession,
    ::testing::Values(
        ServedCase{"a complete application",
                   {},
                   "x" + std::string(27, '\r'),
                   0,
                   fileFor("x"),
                   Complete,
                   "complete",
                   "192.0.2.7 51234 192.0.2.1 22",
                   "ignored.example",
                   "192.0.2.7"},
        // A telnet client ends each line with CR NUL or CR LF; the file holds one Enter each.
        ServedCase{"Enter as CR NUL",
                   {},
                   "xquill" + repeated(std::string("\r\0", 2), 27),
                   0,
                   fileFor("xquill"),
                   Complete,
                   "complete",
                   nullptr,
                   "bbs.example",
                   "bbs.example"},
        ServedCase{"Enter as CR LF", {}, "xquill" + repeated("\r\n", 27), 0, fileFor("xquill"), Complete, "complete"},
        ServedCase{"no key during the title",
                   {"--idle-limit", "1"},
                   "",
                   3,
                   std::nullopt,
                   "no key came for 1 second; " + NothingKept,
                   "idle-limit"},
        ServedCase{"no key after the first answer began",
                   {"--idle-limit", "1"},
                   "xab",
                   3,
                   // All it wrote: the entry's text, then the answer as far as it went.
                   fileFor("xab").substr(0, fileFor("xab").find("ab") + 2),
                   "no key came for 1 second; " + Kept,
                   "idle-limit"},
        ServedCase{"the session's time",
                   {"--session-limit", "1", "--idle-limit", "0"},
                   "",
                   3,
                   std::nullopt,
                   "the session's time of 1 second is up; " + NothingKept,
                   "session-limit"},
        // A bot that types without end: the file stops at the bound, the run ends there.
        ServedCase{
            "a flood of keys",
            {"--size-limit", "2000"},
            "x" + repeated("a\x7f", 2000),
            3,
            (fileFor("x").substr(0, fileFor("x").find("handle     : ") + 13) + repeated("a\b", 2000)).substr(0, 2000),
            "the application reached its limit of 2000 bytes; " + Kept,
            "size-limit"}),
    test_support::NamedAfter<&ServedCase::what>{});

}  // namespace
}  // namespace zem
