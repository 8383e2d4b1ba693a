// The real-terminal tier's checker: finds the cell grid in a screenshot, takes and measures
// screenshots, and judges what the session and the screenshots kept. Each check prints one
// line, its verdict and the evidence, and exits 0 (PASS), 1 (FAIL) or 3 (N/A: the terminal
// gave nothing to judge by); 2 is a usage or file error.
//
//   tier_check grid CALIBRATION.xwd                 prints "left top width height"
//   tier_check await title|colours GRID RENDER.ppm RENDER.BIN SECONDS SHOT.xwd
//                                                   screenshots until the check passes or
//                                                   SECONDS pass; keeps the last one
//   tier_check title|colours GRID RENDER.ppm RENDER.BIN SHOT.xwd
//                                                   (a screenshot may be a .ppm made from a
//                                                   kept PNG, to judge it again)
//   tier_check series GRID SECONDS SERIES.txt [FRAMES]  brightness of screenshot after
//                                                   screenshot, every tenth kept in FRAMES
//                                                   and each that jumps from the one before
//   tier_check fade GRID SERIES.txt TITLE.xwd
//   tier_check palette BEFORE AFTER                 terminal_probe state files
//   tier_check cursor-style|cursor-shown GRID BEFORE AFTER SHOTS_BEFORE SHOTS_AFTER
//   tier_check unread FILE                          a terminal_probe unread file
//   tier_check answers FILE                         a state file, in words

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cell_colours.h"
#include "cell_grid.h"
#include "cursor_look.h"
#include "fade_in.h"
#include "image_files.h"
#include "rendered_scene.h"
#include "scene_layout.h"
#include "screen_capture.h"
#include "terminal_answers.h"

namespace {

using namespace zem::tier;
using Clock = std::chrono::steady_clock;

constexpr int ExitUsage = 2;
constexpr int ExitUnknown = 3;
constexpr int KeepEveryNthFrame = 10;
// A screenshot this much brighter or darker (0-255) than the one before is kept as well:
// the evidence of a flash or a jump.
constexpr double KeptChange = 20;
// Between screenshots while waiting for a scene: often enough to catch it soon after it is
// drawn, seldom enough to leave the terminal the processor.
constexpr std::chrono::milliseconds AwaitInterval{150};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int report(const Verdict& verdict) {
    std::printf("%s %s\n", outcomeWord(verdict.outcome), verdict.evidence.c_str());
    switch (verdict.outcome) {
        case Verdict::Outcome::pass:
            return 0;
        case Verdict::Outcome::fail:
            return 1;
        case Verdict::Outcome::unknown:
            return ExitUnknown;
    }
    return ExitUnknown;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) throw ImageFileError(path + ": cannot be written");
}

CellGrid readGrid(const std::string& path) {
    const auto grid = CellGrid::fromText(readWholeFile(path));
    if (!grid) throw UsageError(path + ": not a cell grid");
    return *grid;
}

RenderedScene readRender(const std::string& picture, const std::string& cells) {
    return RenderedScene(readPpmFile(picture), readWholeFile(cells));
}

std::function<Verdict(const RgbImage&)> sceneCheck(const std::string& kind, const CellGrid& grid,
                                                   const RenderedScene& render) {
    if (kind == "title") return [&](const RgbImage& shot) { return sceneLayoutVerdict(render, shot, grid); };
    if (kind == "colours") {
        return [&](const RgbImage& shot) { return cellColoursVerdict(compareCells(render, shot, grid)); };
    }
    throw UsageError("a scene check is title or colours");
}

int await(const std::vector<std::string>& a) {
    if (a.size() != 7) throw UsageError("await title|colours GRID RENDER.ppm RENDER.BIN SECONDS SHOT.xwd");
    const CellGrid grid = readGrid(a[2]);
    const RenderedScene render = readRender(a[3], a[4]);
    const auto check = sceneCheck(a[1], grid, render);
    const auto end = Clock::now() + std::chrono::seconds(std::stoi(a[5]));
    Verdict last = Verdict::failed("no screenshot could be taken");
    std::string lastBytes;
    do {
        const std::string bytes = captureScreen();
        if (!bytes.empty()) {
            last = check(decodeXwd(bytes));
            lastBytes = bytes;
            if (last.outcome == Verdict::Outcome::pass) break;
        }
        std::this_thread::sleep_for(AwaitInterval);
    } while (Clock::now() < end);
    if (!lastBytes.empty()) writeFile(a[6], lastBytes);
    return report(last);
}

int scene(const std::vector<std::string>& a) {
    if (a.size() != 5) throw UsageError(a[0] + " GRID RENDER.ppm RENDER.BIN SHOT.xwd");
    const CellGrid grid = readGrid(a[1]);
    const RenderedScene render = readRender(a[2], a[3]);
    return report(sceneCheck(a[0], grid, render)(readScreenshotFile(a[4])));
}

int grid(const std::vector<std::string>& a) {
    if (a.size() != 2) throw UsageError("grid CALIBRATION.xwd");
    const GridSearch found = findGrid(readXwdFile(a[1]));
    if (!found.grid) {
        std::fprintf(stderr, "tier_check: %s: %s\n", a[1].c_str(), found.problem.c_str());
        return 1;
    }
    std::printf("%s\n", found.grid->text().c_str());
    return 0;
}

int series(const std::vector<std::string>& a) {
    if (a.size() != 4 && a.size() != 5) throw UsageError("series GRID SECONDS SERIES.txt [FRAMES]");
    const CellGrid grid = readGrid(a[1]);
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(std::stoi(a[2]));
    std::vector<FrameLevel> frames;
    for (int n = 0; Clock::now() < end; ++n) {
        const long ms =
            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        const std::string bytes = captureScreen();
        if (bytes.empty()) continue;
        frames.push_back(frameLevel(decodeXwd(bytes), grid, ms));
        const bool changed =
            frames.size() > 1 && std::abs(frames.back().level - frames[frames.size() - 2].level) > KeptChange;
        if (a.size() == 5 && (n % KeepEveryNthFrame == 0 || changed)) {
            char name[32];
            std::snprintf(name, sizeof name, "/%06ld.xwd", ms);
            writeFile(a[4] + name, bytes);
        }
    }
    writeFile(a[3], framesText(frames));
    std::printf("%zu screenshots in %s s\n", frames.size(), a[2].c_str());
    return 0;
}

int fade(const std::vector<std::string>& a) {
    if (a.size() != 4) throw UsageError("fade GRID SERIES.txt TITLE.xwd");
    const CellGrid grid = readGrid(a[1]);
    const std::vector<FrameLevel> frames = framesFromText(readWholeFile(a[2]));
    const FrameLevel title = frameLevel(readScreenshotFile(a[3]), grid, 0);
    return report(fadeInVerdict(frames, title.level));
}

TerminalAnswers readState(const std::string& path) { return readAnswers(readWholeFile(path)); }

std::vector<CursorShot> cursorShots(const std::string& directory, const CellGrid& grid) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().extension() == ".xwd") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<CursorShot> shots;
    for (const auto& file : files) shots.push_back(cursorShot(readScreenshotFile(file.string()), grid));
    return shots;
}

int cursor(const std::vector<std::string>& a) {
    if (a.size() != 6) throw UsageError(a[0] + " GRID BEFORE AFTER SHOTS_BEFORE SHOTS_AFTER");
    const CellGrid grid = readGrid(a[1]);
    const TerminalAnswers before = readState(a[2]);
    const TerminalAnswers after = readState(a[3]);
    const std::vector<CursorShot> shotsBefore = cursorShots(a[4], grid);
    const std::vector<CursorShot> shotsAfter = cursorShots(a[5], grid);
    if (a[0] == "cursor-style") {
        return report(
            combine(cursorStyleAnswerVerdict(before, after), cursorStyleLookVerdict(shotsBefore, shotsAfter)));
    }
    return report(combine(cursorShownAnswerVerdict(before, after), cursorShownLookVerdict(shotsBefore, shotsAfter)));
}

int answers(const std::vector<std::string>& a) {
    if (a.size() != 2) throw UsageError("answers FILE");
    const TerminalAnswers found = readState(a[1]);
    for (std::size_t i = 0; i < found.palette.size(); ++i) {
        std::printf("palette %zu %s\n", i, found.palette[i].value_or("-").c_str());
    }
    std::printf("cursor-style %s\n", found.cursorStyle ? ("\"" + *found.cursorStyle + "\"").c_str() : "-");
    std::printf("cursor-shown %s\n", found.cursorShown ? std::to_string(*found.cursorShown).c_str() : "-");
    std::printf("device-attributes %s\n", found.deviceAttributes ? "yes" : "no");
    return 0;
}

int run(const std::vector<std::string>& a) {
    if (a.empty())
        throw UsageError(
            "tier_check grid|await|title|colours|series|fade|palette|cursor-style|cursor-shown|unread|answers ...");
    const std::string& what = a[0];
    if (what == "grid") return grid(a);
    if (what == "await") return await(a);
    if (what == "title" || what == "colours") return scene(a);
    if (what == "series") return series(a);
    if (what == "fade") return fade(a);
    if (what == "palette") {
        if (a.size() != 3) throw UsageError("palette BEFORE AFTER");
        return report(paletteVerdict(readState(a[1]), readState(a[2])));
    }
    if (what == "cursor-style" || what == "cursor-shown") return cursor(a);
    if (what == "unread") {
        if (a.size() != 2) throw UsageError("unread FILE");
        return report(unreadVerdict(readWholeFile(a[1])));
    }
    if (what == "answers") return answers(a);
    throw UsageError("no check named " + what);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::fprintf(stderr, "tier_check: usage: %s\n", error.what());
        return ExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tier_check: %s\n", error.what());
        return ExitUsage;
    }
}
