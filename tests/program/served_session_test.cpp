// The built program served to applicants (--spool), on a pseudo-terminal of its own as an SSH
// or telnet server gives it: one new file a session in the spool, with the bytes a run of the
// user's own leaves in ZEM.APP, or none for a session that never reached the first entry; the
// limits that end a session, what the applicant is told, and the sysop's one line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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

// The value of `key=` among the line's fields, which are parted by spaces.
std::optional<std::string> field(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + key.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

bool isUtcTime(const std::string& text) {
    return text.size() == 16 && text[8] == 'T' && text[15] == 'Z' &&
           text.substr(0, 8).find_first_not_of("0123456789") == std::string::npos &&
           text.substr(9, 6).find_first_not_of("0123456789") == std::string::npos;
}

// The sysop's line, the last thing written: on standard error (the terminal here) once the
// terminal is put back.
std::optional<Record> recordIn(const std::string& written) {
    const std::string head = "zemapp: session";
    std::string line = written;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const std::size_t start = line.rfind(head);
    if (start == std::string::npos || line.find('\n', start) != std::string::npos) return std::nullopt;
    line = line.substr(start + std::string("zemapp:").size());
    const auto started = field(line, "start");
    const auto ended = field(line, "end");
    const auto file = field(line, "file");
    const auto bytes = field(line, "bytes");
    const auto how = field(line, "ended");
    const auto peer = field(line, "peer");
    const auto user = field(line, "uid");
    if (!started || !ended || !file || !bytes || !how || !peer || !user) return std::nullopt;
    if (!isUtcTime(*started) || !isUtcTime(*ended)) return std::nullopt;
    // Exactly these fields, in this order.
    const std::string rebuilt = " session start=" + *started + " end=" + *ended + " file=" + *file +
                                " bytes=" + *bytes + " ended=" + *how + " peer=" + *peer + " uid=" + *user;
    if (rebuilt != line) return std::nullopt;
    return Record{*file, *bytes, *how, *peer};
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
        // A BBS client that speaks code page 437, on a port of its own: its byte 89h is the
        // e with diaeresis, recorded as it came.
        ServedCase{"a code page 437 client",
                   {"--encoding", "cp437"},
                   "xq\x89\r" + std::string(26, '\r'),
                   0,
                   fileFor("xq\x89"),
                   Complete,
                   "complete"},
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

class ServedSessionEndedTest : public test_support::BuiltProgramTest {
protected:
    TempDirectory home;
    TempDirectory spool;
};

// The applicant gone while the title plays (the connection dropped, as SIGHUP): no file, and
// the record says so.
TEST_F(ServedSessionEndedTest, ByAHangUpDuringTheTitleLeavesNoFile) {
    const auto result =
        test_support::runOnTerminal(program, home.path(),
                                    {.arguments = {"--spool", spool.path().string(), "--record", "stderr"},
                                     .signal = std::make_pair(SIGHUP, std::chrono::milliseconds(300))});
    EXPECT_EQ(result.exitStatus, 128 + SIGHUP);
    EXPECT_TRUE(filesIn(spool.path()).empty());
    EXPECT_TRUE(filesIn(home.path()).empty());
    const std::optional<Record> record = recordIn(result.written);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ended, "SIGHUP");
    EXPECT_EQ(record->file, "-");
    EXPECT_NE(result.written.find("zemapp: ended early by SIGHUP; " + NothingKept), std::string::npos);
}

// Where the server keeps standard error apart (a log of the sysop's), the record goes there and
// the applicant is still told on the terminal why the session ended.
TEST_F(ServedSessionEndedTest, ByALimitTellsTheApplicantOnTheTerminalAndTheRecordGoesToStandardError) {
    const std::filesystem::path log = home / "sysop.log";
    const auto result = test_support::runOnTerminal(
        {.program = program,
         .arguments = {"--spool", spool.path().string(), "--record", "stderr", "--idle-limit", "1"},
         .directory = home.path(),
         .childSetup = [&log] {
             const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
             if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(125);
         }});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_TRUE(filesIn(spool.path()).empty());
    EXPECT_NE(result.written.find("zemapp: the session ended early: no key came for 1 second; " + NothingKept),
              std::string::npos);
    EXPECT_EQ(result.written.find("session start="), std::string::npos);
    const std::string logged = readWholeFile(log);
    const std::optional<Record> record = recordIn(logged);
    ASSERT_TRUE(record) << logged;
    EXPECT_EQ(record->ended, "idle-limit");
    EXPECT_EQ(logged.find("no key came"), std::string::npos) << "the applicant's words are the applicant's";
}

}  // namespace
}  // namespace zem
