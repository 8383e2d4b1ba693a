/*
 * Turns what happened in a run into text: small helpers put signal numbers, errno values, options
 * and time limits into words, and the public functions set those words into finished messages.
 * Nothing is written out here; the strings go back to callers such as startProgram and
 * finishServedSession. Messages for a person open with "zemapp: " and bring their own line feed,
 * while the version line, the session-end words and the record line carry no line feed. Arguments,
 * TERM and file names pass through shownText before they are joined in.
 */
#include "program/messages.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>

#include "program/shown_text.h"

#ifndef ZEM_PROGRAM_VERSION
#error "the build names the version in ZEM_PROGRAM_VERSION"
#endif

namespace zem {
namespace {

// The doubled backslash leaves \r in the shown command, for the shell's printf to turn into CR.
// The text ends in its own line feed, so it follows a finished first line.
constexpr std::string_view HowToRunInstead =
    "zemapp: to run without a screen, give the keys on a pipe: printf 'x\\r' | zemapp > /dev/null\n";

struct SignalName {
    int signal;
    std::string_view name;
};

// The signals that end a run, by the names a user sends them with.
constexpr SignalName EndingSignalNames[] = {
    {SIGTERM, "SIGTERM"},
    {SIGHUP, "SIGHUP"},
    {SIGINT, "SIGINT"},
    {SIGQUIT, "SIGQUIT"},
};

// A number missing from the table still gets words: 10 might give "signal 10". Those words hold a
// space, which sessionEndBySignalWords has to replace for the record.
std::string signalName(int signal) {
    for (const SignalName& known : EndingSignalNames) {
        if (known.signal == signal) return std::string(known.name);
    }
    return "signal " + std::to_string(signal);
}

// Copied into a string at once, as a later strerror call may overwrite the text it points to.
std::string systemWords(int error) { return std::strerror(error); }

struct ValueWords {
    std::string_view option;
    std::string_view takes;
};

// What each option that takes a value takes, in the refusal of another.
constexpr ValueWords ValuesTaken[] = {
    {"--spool", "a directory"},
    {"--size-limit", "a whole number of bytes"},
    {"--idle-limit", "a whole number of seconds"},
    {"--session-limit", "a whole number of seconds"},
    {"--record", "stderr or syslog"},
};

// The option must match a table entry exactly. Any other gets "a value", so that the sentence in
// wrongValueMessage still reads; a new option with a value needs its own row to be described
// better.
std::string valueTaken(std::string_view option) {
    for (const ValueWords& words : ValuesTaken) {
        if (words.option == option) return std::string(words.takes);
    }
    return "a value";
}

// Only a count of 1 is singular: 0 gives "0 seconds", and 600 stays "600 seconds" rather than
// becoming minutes.
std::string secondsWords(std::chrono::seconds seconds) {
    return std::to_string(seconds.count()) + (seconds.count() == 1 ? " second" : " seconds");
}

// False stands for a session whose file never got a name, which is how finishServedSession works
// out the value it passes on.
std::string keptWords(bool kept) {
    return kept ? "the answers typed so far are kept" : "nothing was kept, as no entry had begun";
}

// 20261231T054700Z: the sortable form the spool's names use.
std::string utcTime(std::time_t time) {
    std::tm utc{};
    ::gmtime_r(&time, &utc);
    // A four-digit year needs 16 characters and the closing null, so 32 leaves room. strftime
    // leaves the buffer's contents unspecified when the text does not fit, so a longer format
    // needs this size checked again.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

// The macro must expand to a string literal, as it is appended to a std::string.
std::string programVersionLine() { return std::string("zemapp ") + ZEM_PROGRAM_VERSION; }

std::string unknownArgumentMessage(std::string_view argument) {
    return "zemapp: unknown option '" + shownText(argument) + "'\n";
}

std::string unknownEncodingMessage(std::string_view name) {
    // With an empty name there is nothing to quote, so the sentence stops after the accepted
    // values.
    if (name.empty()) return "zemapp: --encoding takes utf-8 or cp437\n";
    return "zemapp: --encoding takes utf-8 or cp437, not '" + shownText(name) + "'\n";
}

std::string wrongValueMessage(std::string_view option, std::string_view value) {
    // Both forms share this head. For --size-limit and "big" the result is "zemapp: --size-limit
    // takes a whole number of bytes, not 'big'"; an empty value ends the line after "bytes".
    const std::string head = "zemapp: " + shownText(option) + " takes " + valueTaken(option);
    if (value.empty()) return head + "\n";
    return head + ", not '" + shownText(value) + "'\n";
}

std::string onlyWithSpoolMessage(std::string_view option) {
    return "zemapp: " + shownText(option) + " is for a served run: give --spool DIR too\n";
}

std::string standardOutputFailedMessage(int error) {
    return "zemapp: cannot write to standard output: " + systemWords(error) + "\n";
}

std::string nullDeviceFailedMessage(int error) { return "zemapp: cannot open /dev/null: " + systemWords(error) + "\n"; }

// Each refusal gives two lines, the reason and then how to run without a screen. The value of term
// matters only where the terminal has a name to quote.
std::string terminalRefusalMessage(TerminalRefusal refusal, std::string_view term) {
    switch (refusal) {
        case TerminalRefusal::kindUnknown:
            return "zemapp: cannot draw on this terminal: TERM is not set\n" + std::string(HowToRunInstead);
        case TerminalRefusal::cannotMoveTheCursor:
            return "zemapp: cannot draw on the terminal '" + shownText(term) + "', which cannot move its cursor\n" +
                   std::string(HowToRunInstead);
    }
    // Reached only by a value outside the enumerators; the empty text then has no line feed
    // either.
    return {};
}

std::string controllingTerminalFailedMessage(int error) {
    return "zemapp: cannot open the terminal /dev/tty: " + systemWords(error) + "\n";
}

std::string unreadableInputMessage() {
    return "zemapp: cannot read the keys: standard input is open for writing only\n";
}

std::string signalWatchFailedMessage(int error) {
    return "zemapp: cannot watch for signals: " + systemWords(error) + "\n";
}

// Builds the sentence in up to three parts: the common head, what the failed stage means for the
// file, and the name of a copy if one was made. Stage emptying with a copy might give "zemapp:
// cannot write ZEM.APP: Input/output error; it still holds the previous application; a copy of it
// is also kept as ZEM.APP.~2~".
std::string fileRefusalMessage(const FileFailure& failure) {
    const std::string head = "zemapp: cannot write " + std::string(ApplicationFileName) + ": ";
    std::string said;
    switch (failure.stage) {
        // The only stage that leaves failure.error out, as the words already name the lock as the
        // cause.
        case FileFailure::Stage::inUse:
            said = head + "another run holds it (the file is locked)";
            break;
        case FileFailure::Stage::keepingPrevious:
            said = head + "the previous application cannot be kept: " + systemWords(failure.error);
            break;
        case FileFailure::Stage::emptying:
            said = head + systemWords(failure.error) + "; it still holds the previous application";
            break;
        case FileFailure::Stage::opening:
        case FileFailure::Stage::writing:
            said = head + systemWords(failure.error);
            break;
    }
    // Asked after the switch because a copy can be named whatever the stage; the line feed waits
    // until this part is in.
    if (!failure.alsoKeptAs.empty()) said += "; a copy of it is also kept as " + shownText(failure.alsoKeptAs);
    return said + "\n";
}

std::string endedBeforeTheRunMessage(int signal) {
    return "zemapp: ended by " + signalName(signal) + " before the run began; " + std::string(ApplicationFileName) +
           " is as it was\n";
}

std::string servedWithoutTerminalMessage() {
    return "zemapp: --spool takes the keys from a terminal, and standard input is none (a command, a pipe or a "
           "file transfer); nothing was written\n";
}

std::string servedTerminalRefusalMessage(TerminalRefusal refusal, std::string_view term) {
    // Any refusal other than kindUnknown is worded as a terminal that cannot move its cursor, so a
    // new TerminalRefusal value would get those words too.
    const std::string says = refusal == TerminalRefusal::kindUnknown
                                 ? std::string("no terminal type was given")
                                 : "the terminal type '" + shownText(term) + "' cannot move the cursor";
    return "zemapp: the application needs a terminal that can move its cursor, and " + says +
           "; connect again with a terminal type such as xterm, vt100 or ansi\n";
}

std::string spoolRefusalMessage(std::string_view directory, int error) {
    return "zemapp: cannot write in the spool directory " + shownText(directory) + ": " + systemWords(error) + "\n";
}

std::string endedBeforeTheServedRunMessage(int signal) {
    return "zemapp: ended by " + signalName(signal) + " before the run began; nothing was written\n";
}

// A served run writes no ZEM.APP, so its file is called "the application" and its real name stays
// out of the message. No value means there is nothing to say, and reportOutcome then writes
// nothing.
std::optional<std::string> runOutcomeMessage(const RunOutcome& outcome, bool served) {
    const std::string file = served ? std::string("the application") : std::string(ApplicationFileName);
    switch (outcome.kind) {
        case RunOutcome::Kind::complete:
            return std::nullopt;
        case RunOutcome::Kind::fileNotCreated:
            return "zemapp: cannot write " + file + ": " + outcome.reason + "\n";
        case RunOutcome::Kind::fileIncomplete:
            return "zemapp: " + file + " is incomplete: " + outcome.reason + "\n";
    }
    return std::nullopt;
}

std::string outOfMemoryMessage(bool served) {
    if (served) return "zemapp: out of memory; " + keptWords(true) + "\n";
    return "zemapp: out of memory; what was typed so far is in " + std::string(ApplicationFileName) + "\n";
}

std::string unfinishedRunMessage(int signal, bool fileWhole) {
    return "zemapp: ended early by " + signalName(signal) +
           (fileWhole ? "; " + std::string(ApplicationFileName) + " holds the answers typed so far\n" : "\n");
}

std::string previousKeptMessage(std::string_view name) {
    return "zemapp: the previous application is kept as " + shownText(name) + "\n";
}

std::string whereTheApplicationIsMessage(std::string_view viewerCommand) {
    const std::string file(ApplicationFileName);
    return "zemapp: the application is in " + file + "; read it with " + shownText(viewerCommand) + " " + file + "\n";
}

// The figures come from the same settings the command line gave. An idleLimit of 600 with kept
// true gives "zemapp: the session ended early: no key came for 600 seconds; the answers typed so
// far are kept".
std::string sessionLimitMessage(EndingLimit limit, const SpoolSettings& spool, bool kept) {
    std::string why;
    switch (limit) {
        case EndingLimit::size:
            why = "the application reached its limit of " + std::to_string(spool.sizeLimit) + " bytes";
            break;
        case EndingLimit::idle:
            why = "no key came for " + secondsWords(spool.idleLimit);
            break;
        case EndingLimit::session:
            why = "the session's time of " + secondsWords(spool.sessionLimit) + " is up";
            break;
    }
    return "zemapp: the session ended early: " + why + "; " + keptWords(kept) + "\n";
}

std::string servedEarlyEndMessage(int signal, bool kept) {
    return "zemapp: ended early by " + signalName(signal) + "; " + keptWords(kept) + "\n";
}

std::string servedCompleteMessage() { return "zemapp: the application is complete and handed in; thank you\n"; }

// These words become the value after "ended=" in the record line, where spaces part the fields, so
// each is one hyphenated word. A new one must hold no space.
std::string sessionEndWords(EndingLimit limit) {
    switch (limit) {
        case EndingLimit::size:
            return "size-limit";
        case EndingLimit::idle:
            return "idle-limit";
        case EndingLimit::session:
            return "session-limit";
    }
    return {};
}

// Makes one word of the signal's name: "signal 10" becomes "signal-10", while "SIGTERM" has no
// space and stays as it is.
std::string sessionEndBySignalWords(int signal) {
    std::string words = signalName(signal);
    for (char& c : words) c = c == ' ' ? '-' : c;
    return words;
}
std::string sessionEndOutOfMemoryWords() { return "out-of-memory"; }
std::string sessionEndCompleteWords() { return "complete"; }
std::string sessionEndFileFailedWords() { return "file-failed"; }

// Adds the prefix and line feed that standard error needs; the system log is given the bare line.
std::string sessionRecordMessage(std::string_view line) { return "zemapp: " + std::string(line) + "\n"; }

// Joins key=value fields with single spaces. An empty file name or peer becomes "-", so that no
// field is left without a value. howItEnded goes in unchanged and therefore has to be free of
// spaces already.
std::string sessionRecordLine(const SessionRecord& record) {
    const auto orDash = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
    return "session start=" + utcTime(record.started) + " end=" + utcTime(record.ended) +
           " file=" + orDash(record.fileName) + " bytes=" + std::to_string(record.bytes) +
           " ended=" + record.howItEnded + " peer=" + orDash(record.peer) + " uid=" + std::to_string(record.user);
}

}  // namespace zem
