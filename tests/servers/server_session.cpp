// One applicant at a terminal on the far side of a real server: runs the client (ssh -tt, telnet)
// in a new 80 x 25 pseudo-terminal, answers the program's questions as xterm does, waits for the
// title picture, then types a key script as the terminal's keyboard would and reads the screen
// until the client ends. What happened goes to standard output as one line of NAME=VALUE:
//   title_ms    from the client's start to the first read that shows the title picture
//   end         exited (the client ended by itself), killed (by this driver), timeout
//   status      the client's exit status, or the signal that ended it
//   end_ms      from the start to the client's end
//   typed       the keys typed
// The screen as last shown, one row a line, goes to --screen FILE.
//
//   server_session --keys SCRIPT [--tag TEXT] [--stop-after ENTRIES | --idle | --flood]
//                  [--code-page-437] [--limit SECONDS] [--screen FILE] -- CLIENT [ARGUMENT...]
//   server_session --expect STORED --tag TEXT         (the file the tagged script gives)
//
// --tag types TEXT right after the title's key, so that it starts the handle: a hundred sessions
// of one script leave a hundred files that differ. --stop-after kills the client once ENTRIES
// entries are typed and the program has gone quiet; --idle types the title's key alone; --flood
// types "a" and Backspace without end; --code-page-437 types letters as that code page's bytes. The client's end is
// awaited for --limit seconds (120).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "application/form_field.h"
#include "servers/terminal_keys.h"
#include "support/key_script.h"
#include "testbed/output_scanner.h"
#include "testbed/pseudo_terminal.h"
#include "testbed/screen_model.h"
#include "testbed/terminal_answerer.h"
#include "testbed/terminal_io.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using zem::server_tier::TypedKey;

constexpr int Columns = 80;
constexpr int Rows = 25;
// The title picture fills most of the screen; nothing the program shows before it draws a cell.
constexpr int TitleCells = 400;
// Longer than the program's escape timeout, with a server's buffering on the way.
constexpr milliseconds AfterEscape{400};
constexpr milliseconds BetweenKeys{2};
// What "the program has gone quiet" means before a client is killed mid-run.
constexpr milliseconds QuietBeforeKill{1500};
constexpr std::string_view HandleLabel = "handle     : ";
constexpr std::string_view FloodKeys = "a\x7F";
constexpr int FloodRepeats = 256;

enum class Mode { whole, stopAfter, idle, flood };

struct Options {
    std::string keysFile;
    std::string tag;
    Mode mode = Mode::whole;
    int stopAfterEntries = 0;
    int limitSeconds = 120;
    std::string screenFile;
    std::string expectFrom;
    zem::server_tier::LetterEncoding letters = zem::server_tier::LetterEncoding::utf8;
    std::vector<std::string> client;
};

[[noreturn]] void usage(const std::string& why) {
    std::cerr << "server_session: " << why << '\n';
    std::exit(2);
}

Options optionsOf(int argc, char** argv) {
    Options options;
    int i = 1;
    const auto value = [&]() -> std::string {
        if (i + 1 >= argc) usage(std::string(argv[i]) + " takes a value");
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--keys") {
            options.keysFile = value();
        } else if (argument == "--tag") {
            options.tag = value();
        } else if (argument == "--stop-after") {
            options.mode = Mode::stopAfter;
            options.stopAfterEntries = std::stoi(value());
        } else if (argument == "--idle") {
            options.mode = Mode::idle;
        } else if (argument == "--flood") {
            options.mode = Mode::flood;
        } else if (argument == "--limit") {
            options.limitSeconds = std::stoi(value());
        } else if (argument == "--screen") {
            options.screenFile = value();
        } else if (argument == "--code-page-437") {
            options.letters = zem::server_tier::LetterEncoding::codePage437;
        } else if (argument == "--expect") {
            options.expectFrom = value();
        } else if (argument == "--") {
            options.client.assign(argv + i + 1, argv + argc);
            break;
        } else {
            usage("unknown argument " + std::string(argument));
        }
    }
    return options;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) usage("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file a tagged script gives: the stored one with the tag at the start of the handle.
int writeExpected(const Options& options) {
    std::string bytes = fileBytes(options.expectFrom);
    const std::size_t at = bytes.find(HandleLabel);
    if (at == std::string::npos) usage(options.expectFrom + " has no handle");
    bytes.insert(at + HandleLabel.size(), options.tag);
    std::cout << bytes;
    return 0;
}

// The terminal: answers what the program asks, as xterm does, and keeps the screen it is shown.
class PlayedTerminal final : public zem::testbed::ScannerSink {
public:
    explicit PlayedTerminal(int master) : master_(master) {}

    void text(std::uint8_t byte) override {
        answerer_.text(byte);
        screen_.text(byte);
    }
    void control(std::uint8_t byte) override { screen_.control(byte); }
    void sequence(const zem::testbed::EscapeSequence& sequence) override {
        // Every sequence goes to the answerer, which follows the cursor's placements too.
        const std::optional<std::string> answer = answerer_.answer(sequence);
        if (!zem::testbed::isQuery(sequence)) {
            screen_.sequence(sequence);
        } else if (answer) {
            zem::testbed::writeAll(master_, *answer);
        }
    }

    void shown(std::string_view bytes) { scanner_.scan(bytes); }

    int drawnCells() const {
        int drawn = 0;
        for (int row = 1; row <= Rows; ++row) {
            for (int column = 1; column <= Columns; ++column) {
                const char32_t glyph = screen_.shown(column, row).glyph;
                if (glyph != U' ' && glyph != 0) ++drawn;
            }
        }
        return drawn;
    }

    std::string rows() const {
        std::string text;
        for (int row = 1; row <= Rows; ++row) {
            for (int column = 1; column <= Columns; ++column) appendUtf8(text, screen_.shown(column, row).glyph);
            text += '\n';
        }
        return text;
    }

private:
    static void appendUtf8(std::string& into, char32_t c) {
        if (c < 0x80) {
            into += static_cast<char>(c);
        } else if (c < 0x800) {
            into += static_cast<char>(0xC0 | (c >> 6));
            into += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            into += static_cast<char>(0xE0 | (c >> 12));
            into += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            into += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    int master_;
    zem::testbed::ScreenModel screen_{Columns, Rows};
    zem::testbed::TerminalAnswerer answerer_{zem::testbed::Xterm};
    zem::testbed::OutputScanner scanner_{*this};
};

struct Session {
    int master = -1;
    pid_t client = -1;
    Clock::time_point start;
    std::optional<int> waitStatus;
    Clock::time_point end;

    long long msSince(Clock::time_point then) const {
        return std::chrono::duration_cast<milliseconds>(then - start).count();
    }
};

// Reads what the program shows for up to `wait` (or until `done` says enough), answering it.
// Returns false once the client's side is gone.
bool readShown(Session& session, PlayedTerminal& terminal, milliseconds wait, const std::function<bool()>& done = {}) {
    const Clock::time_point until = Clock::now() + wait;
    for (bool first = true;; first = false) {
        if (done && done()) return true;
        const auto left = std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(until - Clock::now()));
        if (left.count() == 0 && !first) return true;
        pollfd shown{session.master, POLLIN, 0};
        const int ready = ::poll(&shown, 1, static_cast<int>(std::min(left, milliseconds(50)).count()));
        if (ready > 0) {
            char buffer[8192];
            const ssize_t got = ::read(session.master, buffer, sizeof buffer);
            if (got > 0) {
                terminal.shown(std::string_view(buffer, static_cast<std::size_t>(got)));
            } else if (got == 0 || errno != EAGAIN) {
                return false;
            }
        }
        int status = 0;
        if (!session.waitStatus && ::waitpid(session.client, &status, WNOHANG) == session.client) {
            session.waitStatus = status;
            session.end = Clock::now();
        }
        if (session.waitStatus && ready <= 0) return false;
    }
}

// Writes what may be written now without blocking on a client that does not read; the rest waits.
void typeSome(Session& session, std::string& pending) {
    if (pending.empty()) return;
    const ssize_t written = ::write(session.master, pending.data(), pending.size());
    if (written > 0) pending.erase(0, static_cast<std::size_t>(written));
}

bool typeKeys(Session& session, PlayedTerminal& terminal, const std::vector<TypedKey>& keys, std::size_t& typed) {
    for (const TypedKey& key : keys) {
        std::string pending = key.bytes;
        while (!pending.empty()) {
            typeSome(session, pending);
            if (!readShown(session, terminal, BetweenKeys)) return false;
        }
        ++typed;
        if (key.standsAlone && !readShown(session, terminal, AfterEscape)) return false;
    }
    return true;
}

std::string statusText(int status) {
    if (WIFEXITED(status)) return std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal" + std::to_string(WTERMSIG(status));
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = optionsOf(argc, argv);
    if (!options.expectFrom.empty()) return writeExpected(options);
    if (options.keysFile.empty() || options.client.empty()) usage("--keys SCRIPT and -- CLIENT are needed");

    std::string dosKeys = zem::test_support::keysOfScript(fileBytes(options.keysFile));
    if (dosKeys.empty()) usage(options.keysFile + " holds no key");
    // The tag goes right after the title's key; an extended key there would be split by it.
    if (!options.tag.empty() && dosKeys.front() == '\0') usage("--tag needs a script whose first key is one byte");
    dosKeys.insert(1, options.tag);
    zem::server_tier::KeyTranslation translation = zem::server_tier::terminalKeysOf(dosKeys, options.letters);
    if (translation.fault) usage(options.keysFile + ": " + *translation.fault);
    std::vector<TypedKey> keys = std::move(translation.keys);
    // A pipe's end is Enter for every read after it; a terminal's keyboard gives nothing, so the
    // entries a script leaves are ended here, as its stored file has them.
    if (options.mode == Mode::whole) {
        std::size_t entries = 0;
        for (std::size_t i = 1; i < keys.size(); ++i) entries += keys[i].endsEntry ? 1 : 0;
        for (; entries < zem::FormFieldCount; ++entries) keys.push_back({"\r", true});
    }
    if (options.mode == Mode::idle || options.mode == Mode::flood) keys.resize(1);
    if (options.mode == Mode::stopAfter) {
        int entries = 0;
        for (std::size_t i = 1; i < keys.size(); ++i) {
            if (keys[i].endsEntry && ++entries == options.stopAfterEntries) {
                keys.resize(i + 1);
                break;
            }
        }
    }

    std::optional<zem::testbed::PseudoTerminal> pty = zem::testbed::PseudoTerminal::open(Columns, Rows);
    if (!pty) {
        std::perror("server_session: no pseudo-terminal");
        return 2;
    }
    Session session;
    session.start = Clock::now();
    session.client = ::fork();
    if (session.client == 0) {
        if (!zem::testbed::takeTheTerminal(pty->slave())) _exit(126);
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        std::vector<char*> arguments;
        for (const std::string& argument : options.client) arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        ::execvp(arguments[0], arguments.data());
        _exit(127);
    }
    pty->closeSlave();
    session.master = pty->master();
    ::fcntl(session.master, F_SETFL, ::fcntl(session.master, F_GETFL) | O_NONBLOCK);

    PlayedTerminal terminal(session.master);
    const milliseconds limit = std::chrono::seconds(options.limitSeconds);
    const Clock::time_point deadline = session.start + limit;
    const auto timeLeft = [&] { return std::chrono::duration_cast<milliseconds>(deadline - Clock::now()); };

    std::optional<long long> titleMs;
    bool alive = readShown(session, terminal, timeLeft(), [&] { return terminal.drawnCells() >= TitleCells; });
    if (terminal.drawnCells() >= TitleCells) titleMs = session.msSince(Clock::now());

    std::size_t typed = 0;
    std::string end = "exited";
    if (alive && titleMs) {
        alive = typeKeys(session, terminal, keys, typed);
        if (alive && options.mode == Mode::flood) {
            std::string pending;
            while (alive && timeLeft().count() > 0) {
                if (pending.empty()) {
                    for (int i = 0; i < FloodRepeats; ++i) pending += FloodKeys;
                    typed += FloodRepeats * FloodKeys.size();
                }
                typeSome(session, pending);
                alive = readShown(session, terminal, milliseconds(1));
            }
            typed -= pending.size();
        }
        if (alive && options.mode == Mode::stopAfter) {
            std::string before;
            do {
                before = terminal.rows();
                alive = readShown(session, terminal, QuietBeforeKill);
            } while (alive && terminal.rows() != before && timeLeft().count() > 0);
            if (alive) {
                ::kill(session.client, SIGKILL);
                end = "killed";
            }
        }
    }
    while (alive && timeLeft().count() > 0) alive = readShown(session, terminal, timeLeft());
    // The terminal's side closes a moment before the client's exit is seen.
    while (!session.waitStatus && timeLeft().count() > 0) {
        int status = 0;
        if (::waitpid(session.client, &status, WNOHANG) == session.client) {
            session.waitStatus = status;
            session.end = Clock::now();
        } else {
            ::poll(nullptr, 0, 10);
        }
    }
    if (!session.waitStatus && end == "exited") {
        end = "timeout";
        ::kill(session.client, SIGKILL);
    }
    if (!session.waitStatus) {
        int status = 0;
        ::waitpid(session.client, &status, 0);
        session.waitStatus = status;
        session.end = Clock::now();
    }

    if (!options.screenFile.empty()) std::ofstream(options.screenFile, std::ios::binary) << terminal.rows();
    std::cout << "title_ms=" << (titleMs ? std::to_string(*titleMs) : "none") << " end=" << end
              << " status=" << statusText(*session.waitStatus) << " end_ms=" << session.msSince(session.end)
              << " typed=" << typed << '\n';
    return 0;
}
