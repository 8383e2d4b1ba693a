// A served run's file: its name, made without one until its first entry opens, its mode
// whatever the umask, never replacing a name, and the size limit that ends the run.

#include "appfile/spool_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appfile/application_file.h"
#include "support/case_names.h"
#include "support/temp_directory.h"

namespace zem {
namespace {

using test_support::readWholeFile;
using test_support::TempDirectory;
using test_support::writeWholeFile;

// 2026-12-31 05:47:00 UTC.
constexpr std::time_t NewYearsEveMorning = 1798696020;

// "20261231T054700Z-" then the process's number, "-", eight lower-case hex digits, ".app".
bool isSpoolNameOfTheMorning(const std::string& name) {
    const std::string start = "20261231T054700Z-";
    const std::string end = ".app";
    // rfind with position 0 matches only at the start, so this is a prefix test. The shortest name
    // allowed is 17 + 1 + 1 + 8 + 4 = 31 characters, one digit for the process, which also keeps
    // the subtraction in the substr below from wrapping round.
    if (name.rfind(start, 0) != 0 || name.size() < start.size() + 1 + 1 + 8 + end.size()) return false;
    if (name.compare(name.size() - end.size(), end.size(), end) != 0) return false;
    const std::string middle = name.substr(start.size(), name.size() - start.size() - end.size());
    const std::size_t dash = middle.find('-');
    // The first dash splits the middle. In "4242-0badf00d" it stands at 4 and 13 - 4 - 1 leaves
    // the eight digits; a dash at 0 would mean an empty process number, which the digit check
    // below would let through.
    if (dash == std::string::npos || dash == 0 || middle.size() - dash - 1 != 8) return false;
    const std::string process = middle.substr(0, dash);
    const std::string unique = middle.substr(dash + 1);
    return process.find_first_not_of("0123456789") == std::string::npos &&
           unique.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::vector<std::string> namesIn(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    // The iterator leaves out "." and ".." and gives no set order, so callers compare counts or
    // look at a lone name.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    return names;
}

TEST(SpoolFileName, IsTheStartInUtcThenTheProcessThenTheRandomPart) {
    EXPECT_EQ(spoolFileName(NewYearsEveMorning, 4242, 0x0badf00d), "20261231T054700Z-4242-0badf00d.app");
    // The random part is padded with zeros to eight digits, the process number not at all.
    EXPECT_EQ(spoolFileName(0, 1, 0), "19700101T000000Z-1-00000000.app");
    // Sorted as text, the names are in the order the sessions started.
    EXPECT_LT(spoolFileName(NewYearsEveMorning - 1, 99999, 0xffffffff), spoolFileName(NewYearsEveMorning, 1, 0));
}

// GoogleTest builds a new fixture for each test, so the directory listings count only what that
// test made.
class SpoolFileTest : public ::testing::Test {
protected:
    // A served run's stream over a file made ready in the directory, as the program makes it.
    std::unique_ptr<ApplicationFile> opened() {
        PreparedApplicationFile prepared = prepareSpoolFile({spool.fd(), NewYearsEveMorning});
        // ASSERT_TRUE needs a function returning void, so a failure here is recorded and the
        // helper goes on.
        EXPECT_TRUE(prepared.isReady()) << prepared.failure().describe();
        auto file = std::make_unique<ApplicationFile>(std::move(prepared));
        openApplicationFile(*file);
        EXPECT_EQ(file->state(), ApplicationFile::State::open);
        return file;
    }

    // As a fixture member it outlives the files held in a test's body, which are destroyed first.
    TempDirectory spool;
};

TEST_F(SpoolFileTest, HasNoNameUntilTheFirstEntryHandsItOver) {
    const std::unique_ptr<ApplicationFile> opened_ = opened();
    ApplicationFile& file = *opened_;
    writeFileText(file, std::string(2000, 'b'));  // past the buffer: on the disk, still unnamed
    EXPECT_TRUE(namesIn(spool.path()).empty());
    EXPECT_EQ(file.givenName(), "");
    handOverApplicationFile(file);
    const std::vector<std::string> names = namesIn(spool.path());
    // Stops the test here if the count is wrong, since names[0] is read next.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], file.givenName());
    EXPECT_TRUE(isSpoolNameOfTheMorning(names[0])) << names[0];
    writeFileText(file, "c\n");
    closeApplicationFile(file);
    EXPECT_EQ(readWholeFile(spool / names[0]), std::string(2000, 'b') + "c\r\n");
    // The count is of bytes after line ends are converted: 2000 for the first text and 3 for "c",
    // CR and LF.
    EXPECT_EQ(file.bytesWritten(), 2003u);
}

TEST_F(SpoolFileTest, AFileClosedBeforeItsFirstEntryLeavesNothing) {
    const std::unique_ptr<ApplicationFile> opened_ = opened();
    ApplicationFile& file = *opened_;
    writeFileText(file, std::string(2000, 'b'));
    // Closed with no handover, although as much was written as in the test above.
    closeApplicationFile(file);
    EXPECT_TRUE(namesIn(spool.path()).empty());
    EXPECT_EQ(file.givenName(), "");
}

TEST_F(SpoolFileTest, IsReadableByTheGroupAndNobodyElseWhateverTheUmask) {
    // A mode left to the umask would show: 077 would cut 0640 down to 0600 and 0777 to nothing,
    // while 0 would let through any extra bits asked for.
    for (const mode_t umask : {mode_t{0}, mode_t{022}, mode_t{077}, mode_t{0777}}) {
        // The loop variable hides the function of the same name, hence the "::". The umask belongs
        // to the whole process, so it is put back as soon as the file is open.
        const mode_t previous = ::umask(umask);
        const std::unique_ptr<ApplicationFile> opened_ = opened();
        ApplicationFile& file = *opened_;
        ::umask(previous);
        handOverApplicationFile(file);
        struct stat status {};
        ASSERT_EQ(::stat((spool / file.givenName()).c_str(), &status), 0);
        // The mask drops the file type but keeps the set-id and sticky bits, so those must be
        // clear too.
        EXPECT_EQ(status.st_mode & 07777, 0640u) << "umask " << std::oct << umask;
        closeApplicationFile(file);
    }
}

TEST_F(SpoolFileTest, SessionsThatStartInTheSameSecondEachGetAFileOfTheirOwn) {
    // An earlier session's file under every name but the random part cannot be replaced.
    std::vector<std::unique_ptr<ApplicationFile>> files;
    // All twenty share one start time and one process, and all are open before the first is handed
    // over, so only the random part can tell their names apart.
    for (int i = 0; i < 20; ++i) files.push_back(opened());
    for (std::size_t i = 0; i < files.size(); ++i) {
        writeFileText(*files[i], "session " + std::to_string(i));
        handOverApplicationFile(*files[i]);
    }
    for (const auto& file : files) closeApplicationFile(*file);
    // A name used twice would leave fewer than twenty entries.
    ASSERT_EQ(namesIn(spool.path()).size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(readWholeFile(spool / files[i]->givenName()), "session " + std::to_string(i));
}

TEST_F(SpoolFileTest, ADirectoryThatCannotHoldAFileIsRefusedAtOnce) {
    writeWholeFile(spool / "not-a-directory", "");
    const int notADirectory = ::open((spool / "not-a-directory").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(notADirectory, 0);
    // A regular file's descriptor stands where the directory's belongs. The failure keeps its own
    // error number, so the close that follows cannot disturb the check.
    const PreparedApplicationFile prepared = prepareSpoolFile({notADirectory, NewYearsEveMorning});
    ::close(notADirectory);
    EXPECT_FALSE(prepared.isReady());
    EXPECT_EQ(prepared.failure().error, ENOTDIR);
}

struct SizeCase {
    const char* what;
    // Counted in bytes as they reach the disk, after line ends are converted; 0 sets no limit.
    std::uint64_t limit;
    std::string written;
    std::string kept;  // on the disk once the limit ends the writing; the whole when it does not
    bool ends;
};

// WithParamInterface adds only the parameter, because SpoolFileTest already brings in
// testing::Test and TestWithParam would bring in a second one.
class SizeLimit : public SpoolFileTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeLimit, EndsTheWritingWithWhatCameBeforeKept) {
    const SizeCase& c = GetParam();
    const std::unique_ptr<ApplicationFile> opened_ = opened();
    ApplicationFile& file = *opened_;
    file.setSizeLimit(c.limit);
    // Handed over before the writing, so the file has a name to be read back by even when the
    // limit cuts the writing short.
    handOverApplicationFile(file);
    bool ended = false;
    try {
        writeFileText(file, c.written);
    } catch (const ApplicationSizeLimitReached&) {
        ended = true;
    }
    EXPECT_EQ(ended, c.ends);
    // Closing has to work after the exception as well, and what was kept is read only after it.
    closeApplicationFile(file);
    EXPECT_EQ(readWholeFile(spool / file.givenName()), c.kept);
}

// "abcd\n" becomes six bytes. A limit of 5 has room for the CR alone, so neither byte is written
// and four remain; a limit of 6 takes them all without ending the run.
INSTANTIATE_TEST_SUITE_P(Cases, SizeLimit,
                         ::testing::Values(SizeCase{"within it", 5, "abcde", "abcde", false},
                                           SizeCase{"past it", 5, "abcdef", "abcde", true},
                                           // LF is written as CR LF: two bytes, both or neither.
                                           SizeCase{"a line end that does not fit", 5, "abcd\n", "abcd", true},
                                           SizeCase{"a line end that fits", 6, "abcd\n", "abcd\r\n", false},
                                           SizeCase{"none", 0, std::string(5000, 'z'), std::string(5000, 'z'), false}),
                         test_support::NamedAfter<&SizeCase::what>{});

}  // namespace
}  // namespace zem
