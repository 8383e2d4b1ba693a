// The program's own work, without any waiting: a whole run on the headless console in virtual
// time, and its heaviest parts on their own.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "appfile/application_file.h"
#include "console/headless_console.h"
#include "effects/palette_fades.h"
#include "generator/generate_application.h"

namespace {

int scratchDirectory() {
    static const int fd = [] {
        char pattern[] = "/tmp/zemapp-bench-XXXXXX";
        return ::open(::mkdtemp(pattern), O_RDONLY | O_DIRECTORY);
    }();
    return fd;
}

// Each run starts from an empty directory, as a first run does: a file kept from the run before
// would add its copy, and the copies would pile up.
void clearScratch(benchmark::State& state) {
    state.PauseTiming();
    const std::filesystem::path self = "/proc/self/fd/" + std::to_string(scratchDirectory());
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::read_symlink(self))) {
        std::filesystem::remove(entry.path());
    }
    state.ResumeTiming();
}

// A whole application: a key for the title, a few characters and a correction in every entry.
std::string typedApplication() {
    std::string keys = " ";
    for (int entry = 0; entry < 27; ++entry) keys += "ab\bc\r";
    return keys;
}

void WholeRunInVirtualTime(benchmark::State& state) {
    const std::string keys = typedApplication();
    for (auto _ : state) {
        clearScratch(state);
        zem::HeadlessConsole console(keys, {}, zem::HeadlessConsole::Recording::off);
        zem::GeneratorRun run{console};
        run.file.setDirectory(scratchDirectory());
        const zem::RunOutcome outcome = zem::generateApplication(run);
        benchmark::DoNotOptimize(outcome.kind);
        if (console.virtualTimeMs() != 14568) state.SkipWithError("the run's waits do not add up");
    }
}
BENCHMARK(WholeRunInVirtualTime)->Unit(benchmark::kMillisecond);

// The file alone, as a run hands it to the disk: the banner's worth, then 27 entries each
// committed (synced) at its end, then the close. What the disk costs a run, apart from
// the screen's work.
void ApplicationFileHandovers(benchmark::State& state) {
    const std::string entry = "\nhandle     : abc\b\bd";
    for (auto _ : state) {
        clearScratch(state);
        zem::ApplicationFile file;
        file.setDirectory(scratchDirectory());
        zem::openApplicationFile(file);
        zem::writeFileText(file, std::string(400, 'x'));
        for (int i = 0; i < 27; ++i) {
            zem::writeFileText(file, entry);
            zem::commitApplicationFile(file);
        }
        zem::closeApplicationFile(file);
        if (file.state() != zem::ApplicationFile::State::closed) state.SkipWithError("the file was not written");
    }
}
BENCHMARK(ApplicationFileHandovers)->Unit(benchmark::kMillisecond);

void LongestFade(benchmark::State& state) {
    zem::HeadlessConsole console({}, {}, zem::HeadlessConsole::Recording::off);
    zem::PaletteSnapshot snapshot;
    zem::capturePalette(console, snapshot);
    for (auto _ : state) zem::fadeFromBlack(console, snapshot, 0, 15, 29000);
}
BENCHMARK(LongestFade)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
