// A whole run on the real-time console with a clock of the test's own, beside the same run on
// a recording console in virtual time: the pipe and the terminal get every byte at the moment
// the schedule gives it, each palette frame shows the machine's colours as of its moment, the
// run ends when the schedule does, and the run sleeps only until moments at which something is
// seen (bytes written, the screen changed, a key read), never for a wait no one can see.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/machine_console.h"
#include "console/real_time_console.h"
#include "console/verbatim_keys.h"
#include "console/verbatim_output.h"
#include "generator/generate_application.h"
#include "machine/dos_keys.h"
#include "machine/text_colours.h"
#include "support/interrupted_runs.h"
#include "support/temp_directory.h"
#include "support/test_pipe.h"
#include "support/virtual_waiter.h"
#include "terminal/output/colours.h"
#include "terminal/session.h"

namespace zem {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using test_support::readWholeFile;
using test_support::TestPipe;
using test_support::VirtualWaiter;

std::uintmax_t sizeOf(const std::filesystem::path& file) {
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(file, missing);
    return missing ? 0 : size;
}

// The run in virtual time, every moment at which something can be seen written down: standard
// output's bytes, changes of the screen and key reads, the DAC's colours at every wait, and
// how much of ZEM.APP is on the disk as each moment ends.
class ScheduleRecorder final : public MachineConsole {
public:
    ScheduleRecorder(std::string keys, std::filesystem::path file) : keys_(std::move(keys)), file_(std::move(file)) {}

    std::uint8_t readKey() override {
        noteSeen();
        return MachineConsole::readKey();
    }
    // The file as the run's last moment ends.
    void noteEnd() { fileSizes_[time_] = sizeOf(file_); }

    std::int64_t timeMs() const { return time_; }
    const std::map<std::int64_t, std::string>& output() const { return output_; }
    const std::set<std::int64_t>& seen() const { return seen_; }
    // What the disk held of ZEM.APP once the moment was over.
    std::uintmax_t fileSizeAfter(std::int64_t ms) const {
        const auto after = fileSizes_.upper_bound(ms);
        return after == fileSizes_.begin() ? 0 : std::prev(after)->second;
    }
    // Every state the colours were in at that moment.
    std::vector<TextPalette> palettesAt(std::int64_t ms) const {
        std::vector<TextPalette> states;
        for (const auto& [time, palette] : palettes_) {
            if (time == ms) states.push_back(palette);
        }
        if (states.empty()) {
            // Within a wait: the colours it began with.
            const auto later = std::find_if(palettes_.begin(), palettes_.end(),
                                            [ms](const auto& record) { return record.first > ms; });
            if (later != palettes_.begin()) states.push_back(std::prev(later)->second);
        }
        return states;
    }

protected:
    void beforeChange() override { noteSeen(); }
    void awaitKey() override {
        machine().keyboard().push(next_ < keys_.size() ? static_cast<std::uint8_t>(keys_[next_++]) : EnterKey);
    }
    void wait(int length) override {
        palettes_.emplace_back(time_, textPaletteOf(machine().dac()));
        fileSizes_[time_] = sizeOf(file_);
        time_ += length;
    }
    void delivered(std::span<const std::uint8_t> bytes) override { output_[time_].append(bytes.begin(), bytes.end()); }

private:
    void noteSeen() {
        seen_.insert(time_);
        fileSizes_[time_] = sizeOf(file_);
    }

    std::string keys_;
    std::filesystem::path file_;
    std::size_t next_ = 0;
    std::int64_t time_ = 0;
    std::map<std::int64_t, std::string> output_;
    std::set<std::int64_t> seen_;
    std::vector<std::pair<std::int64_t, TextPalette>> palettes_;
    std::map<std::int64_t, std::uintmax_t> fileSizes_;
};

std::int64_t msOf(nanoseconds time) { return std::chrono::duration_cast<milliseconds>(time).count(); }

// The real-time run on a clock of its own: what the output received at each moment, and the
// moments its sleeps ended.
struct RealTimeRun {
    std::map<std::int64_t, std::string> received;
    std::vector<std::int64_t> wakes;
    std::int64_t endMs = 0;
    // Where the run's own clock stood as it slept, and how much of ZEM.APP was on the disk.
    std::vector<std::pair<std::int64_t, std::uintmax_t>> fileWhileAsleep;
};

class RealTimeScheduleTest : public ::testing::Test {
protected:
    RealTimeScheduleTest() : recorder(keys, recordedFiles / "ZEM.APP") {
        GeneratorRun recorded{recorder};
        recorded.file.setDirectory(recordedFiles.fd());
        generateApplication(recorded);
        recorder.noteEnd();
        EXPECT_TRUE(keyPipe.write(keys));
        keyPipe.closeWriteEnd();
    }

    RealTimeRun runOn(OutputSink& output) {
        RealTimeRun result;
        const auto takeWhatCame = [&](nanoseconds now) {
            if (std::string bytes = outputPipe.readAvailable(); !bytes.empty()) result.received[msOf(now)] += bytes;
        };
        VirtualWaiter waiter;
        int sleeps = 0;
        waiter.beforePoll = [&](nanoseconds now) {
            takeWhatCame(now);
            result.fileWhileAsleep.emplace_back(msOf(now), sizeOf(realTimeFiles / "ZEM.APP"));
            // The sleep before this poll has ended here.
            if (waiter.sleeps() > sleeps) result.wakes.push_back(msOf(now));
            sleeps = waiter.sleeps();
        };
        VerbatimKeys keySource(keyPipe.readEnd());
        {
            RealTimeConsole console(keySource, output, signals, waiter);
            GeneratorRun run{console};
            run.file.setDirectory(realTimeFiles.fd());
            generateApplication(run);
            console.finish();
        }
        takeWhatCame(waiter.now());
        if (waiter.sleeps() > sleeps) result.wakes.push_back(msOf(waiter.now()));
        result.endMs = msOf(waiter.now());
        return result;
    }

    // The disk never holds what the schedule has not come to.
    void expectTheFileNeverAhead(const RealTimeRun& run) {
        for (const auto& [ms, size] : run.fileWhileAsleep) {
            EXPECT_LE(size, recorder.fileSizeAfter(ms)) << "ZEM.APP ahead of the schedule at " << ms << " ms";
        }
    }

    // Every sleep ended at a moment at which something is seen, each at a later one than the last.
    void expectSleepsOnlyUntilSeenMoments(const RealTimeRun& run, const std::set<std::int64_t>& seenMoments) {
        EXPECT_TRUE(std::is_sorted(run.wakes.begin(), run.wakes.end()));
        EXPECT_EQ(std::adjacent_find(run.wakes.begin(), run.wakes.end()), run.wakes.end())
            << "two sleeps to one moment";
        for (const std::int64_t wake : run.wakes) {
            EXPECT_TRUE(seenMoments.contains(wake)) << "a sleep until " << wake << " ms, when nothing is seen";
        }
    }

    const std::string keys = test_support::typedAheadKeys('x');
    test_support::TempDirectory recordedFiles;
    test_support::TempDirectory realTimeFiles;
    ScheduleRecorder recorder;
    SignalInbox signals;
    TestPipe keyPipe;
    TestPipe outputPipe;
};

TEST_F(RealTimeScheduleTest, APipeGetsEveryByteAtItsMomentAndTheRunSleepsOnlyForThem) {
    VerbatimOutput output(outputPipe.writeEnd());
    const RealTimeRun run = runOn(output);

    EXPECT_EQ(run.received, recorder.output()) << "the bytes, each at the moment of the schedule";
    EXPECT_EQ(run.endMs, recorder.timeMs()) << "the run ends when its schedule does";
    std::set<std::int64_t> seenMoments = recorder.seen();
    for (const auto& [moment, bytes] : recorder.output()) seenMoments.insert(moment);
    expectSleepsOnlyUntilSeenMoments(run, seenMoments);
    expectTheFileNeverAhead(run);
    EXPECT_EQ(readWholeFile(realTimeFiles / "ZEM.APP"), readWholeFile(recordedFiles / "ZEM.APP"));
}

// What the Linux console's palette holds after the frames it was sent: ESC ] P, the entry in
// hex, then rrggbb.
void applyPaletteSets(const std::string& bytes, std::array<Rgb24, TextColourCount>& shown) {
    const auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    for (std::size_t at = bytes.find("\x1B]P"); at != std::string::npos; at = bytes.find("\x1B]P", at + 1)) {
        if (at + 10 > bytes.size()) break;
        const std::string_view set(bytes.data() + at + 3, 7);
        const auto channel = [&](int i) {
            return static_cast<std::uint8_t>(hex(set[1 + 2 * i]) * 16 + hex(set[2 + 2 * i]));
        };
        shown[static_cast<std::size_t>(hex(set[0]))] = {channel(0), channel(1), channel(2)};
    }
}

TEST_F(RealTimeScheduleTest, EachPaletteFrameShowsTheColoursOfItsMomentAndTheRunSleepsOnlyForFrames) {
    TerminalSession terminal({.outputFd = outputPipe.writeEnd(),
                              .keyboardFd = -1,
                              .chosenEncoding = TextEncoding::utf8,
                              .localeEncoding = TextEncoding::utf8,
                              .environment = {.term = "linux"}},
                             signals);
    const RealTimeRun run = runOn(terminal.screen());

    EXPECT_EQ(run.endMs, recorder.timeMs());
    std::array<Rgb24, TextColourCount> shown{};
    std::set<std::int64_t> seenMoments = recorder.seen();
    int frames = 0;
    // The last moment is the let-go, which puts the palette back.
    for (auto moment = run.received.begin(); moment != std::prev(run.received.end()); ++moment) {
        const auto& [ms, bytes] = *moment;
        seenMoments.insert(ms);
        if (bytes.find("\x1B]P") == std::string::npos) continue;
        ++frames;
        applyPaletteSets(bytes, shown);
        const std::vector<TextPalette> states = recorder.palettesAt(ms);
        const bool oneOfThem = std::any_of(states.begin(), states.end(), [&](const TextPalette& palette) {
            for (int colour = 0; colour < TextColourCount; ++colour) {
                const Rgb24 expected = rgb24Of(palette[static_cast<std::size_t>(colour)]);
                const Rgb24 got = shown[static_cast<std::size_t>(swapPcAnsiColourOrder(colour))];
                if (expected.red != got.red || expected.green != got.green || expected.blue != got.blue) return false;
            }
            return true;
        });
        EXPECT_TRUE(oneOfThem) << "the frame at " << ms << " ms shows colours the machine did not have then";
    }
    EXPECT_GT(frames, 100) << "the fades were shown";
    expectSleepsOnlyUntilSeenMoments(run, seenMoments);
    expectTheFileNeverAhead(run);
}

}  // namespace
}  // namespace zem
