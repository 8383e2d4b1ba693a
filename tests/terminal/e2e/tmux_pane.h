#pragma once
// A tmux server of the test's own (its own socket, no configuration) with one pane, 80 x 25
// unless a test asks for another size, running the pane launcher and the built program, and
// the ways a test looks at it: the pane's text and colours, its cursor, the files the
// launcher writes. Every wait polls for a condition with a generous limit; nothing depends on
// how long the program takes.

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_directory.h"

namespace zem::test_support {

inline constexpr std::chrono::seconds ConditionTimeout{90};

// Runs a program with arguments (no shell) and returns its standard output.
inline std::string runCommand(const std::vector<std::string>& arguments) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

// Polls every 20 ms until the condition holds or the limit passes.
inline bool eventually(const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + ConditionTimeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct PaneCursor {
    int x = -1;  // 0-based
    int y = -1;
    bool visible = false;
};

// Built beside the test binary.
inline std::filesystem::path paneLauncher() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zemapp_pane_launcher";
}

class TmuxPane {
public:
    struct Options {
        std::string term = "tmux-256color";
        std::string locale = "C.UTF-8";
        int columns = 80;
        int rows = 25;
    };

    TmuxPane(const TempDirectory& directory, const std::string& program, const Options& options)
        : directory_(directory.path()), socket_(uniqueSocket()) {
        const std::string launcher = paneLauncher().string();
        // A clean environment: the program must find out about the terminal by asking it.
        const std::string command = "exec env -i PATH=/usr/bin:/bin TERM=" + options.term + " LANG=" + options.locale +
                                    " '" + launcher + "' '" + directory_.string() + "' '" + program + "'";
        tmux({"new-session", "-d", "-x", std::to_string(options.columns), "-y", std::to_string(options.rows), command});
    }
    ~TmuxPane() { tmux({"kill-server"}); }
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    std::string tmux(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"env", "TERM=xterm", "tmux", "-L", socket_, "-f", "/dev/null"});
        return runCommand(arguments);
    }

    // Keys by tmux's names (Up, BSpace, F1, C-c, M-a, Escape, Enter ...).
    void sendKeys(const std::vector<std::string>& keys) const {
        std::vector<std::string> arguments = {"send-keys", "-t", "0"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        tmux(arguments);
    }
    void sendText(const std::string& text) const { tmux({"send-keys", "-t", "0", "-l", text}); }

    // The pane's rows, trailing blanks dropped.
    std::vector<std::string> rows() const { return splitRows(tmux({"capture-pane", "-p", "-t", "0"})); }
    std::vector<std::string> rowsWithColours() const {
        return splitRows(tmux({"capture-pane", "-p", "-e", "-t", "0"}));
    }
    // Every cell the pane holds, blanks at a row's end too, with its colours; a cell erased to
    // the terminal's own colours is not held, and a row of only such cells comes empty.
    std::vector<std::string> heldCellsWithColours() const {
        return splitRows(tmux({"capture-pane", "-p", "-e", "-N", "-t", "0"}), false);
    }

    PaneCursor cursor() const {
        std::istringstream in(tmux({"display-message", "-p", "-t", "0", "#{cursor_x} #{cursor_y} #{cursor_flag}"}));
        PaneCursor c;
        int flag = 0;
        in >> c.x >> c.y >> flag;
        c.visible = flag == 1;
        return c;
    }
    std::string paneTty() const {
        std::string tty = tmux({"display-message", "-p", "-t", "0", "#{pane_tty}"});
        while (!tty.empty() && tty.back() == '\n') tty.pop_back();
        return tty;
    }

    bool screenShows(const std::string& text) const {
        for (const std::string& row : rows()) {
            if (row.find(text) != std::string::npos) return true;
        }
        return false;
    }
    bool waitForText(const std::string& text) const {
        return eventually([&] { return screenShows(text); });
    }

    std::optional<std::string> file(const std::string& name) const {
        if (!std::filesystem::exists(directory_ / name)) return std::nullopt;
        return readWholeFile(directory_ / name);
    }
    // The file the launcher writes once, waited for.
    std::string awaitFile(const std::string& name) const {
        std::optional<std::string> text;
        eventually([&] { return (text = file(name)).has_value(); });
        return text.value_or("");
    }
    pid_t programPid() const { return static_cast<pid_t>(std::atoi(awaitFile("pid").c_str())); }
    std::optional<int> exitStatus() const {
        const auto text = file("status");
        if (!text) return std::nullopt;
        return std::atoi(text->c_str());
    }
    int awaitExitStatus() const { return std::atoi(awaitFile("status").c_str()); }

private:
    static std::string uniqueSocket() {
        static std::atomic<int> counter{0};
        return "zemapp-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    }
    static std::vector<std::string> splitRows(const std::string& text, bool trimmed = true) {
        std::vector<std::string> rows;
        std::istringstream in(text);
        for (std::string row; std::getline(in, row);) {
            while (trimmed && !row.empty() && row.back() == ' ') row.pop_back();
            rows.push_back(row);
        }
        return rows;
    }

    std::filesystem::path directory_;
    std::string socket_;
};

}  // namespace zem::test_support
