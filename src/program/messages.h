#pragma once
// Every word zemapp says outside its screen, in one place: the usage line, the help and the
// version for standard output, and each message for standard error, where it goes through
// writeStandardError (program/standard_error.h) and nothing else. Text from outside (an
// argument, TERM) is shown with its control bytes as '?', so that it cannot act on the terminal
// the message goes to.

#include <optional>
#include <string>
#include <string_view>

#include "appfile/prepared_application_file.h"
#include "generator/generate_application.h"
#include "program/command_line.h"
#include "program/program_frame.h"
#include "program/session_record.h"
#include "program/terminal_kind.h"

namespace zem {

inline constexpr std::string_view ProgramUsageLine =
    "usage: zemapp [--encoding utf-8|cp437] [--spool DIR [--size-limit BYTES] [--idle-limit SECONDS]\n"
    "              [--session-limit SECONDS] [--record stderr|syslog]] [--help | --version]\n";

inline constexpr std::string_view ProgramHelpText =
    "Fills in the membership application of the group ZEM, full screen in this terminal:\n"
    "an animated title, a form of 22 fields, five comment lines and a completion picture.\n"
    "Every key the form accepts is recorded in ZEM.APP in the current directory, which the\n"
    "run creates or empties; an application already there is kept first as ZEM.APP.~1~,\n"
    "ZEM.APP.~2~, ..., the next number free. One run at a time uses ZEM.APP.\n"
    "  --encoding utf-8|cp437  how the terminal encodes characters; without it the terminal\n"
    "                          is asked, and the locale decides where it does not answer\n"
    "  -h, --help              show this text\n"
    "  --version               show the version\n"
    "Served to applicants on a server (an SSH account's ForceCommand, telnetd -E):\n"
    "  --spool DIR             write the application to a new file in DIR instead, named\n"
    "                          by the session's start in UTC and a unique part\n"
    "                          (20261231T054700Z-PID-RANDOM.app), mode 0640, made once the\n"
    "                          first entry opens; no ZEM.APP, no lock, no copies kept. The\n"
    "                          keys must come from a terminal. These need --spool (0 is no\n"
    "                          limit):\n"
    "  --size-limit BYTES      end the session when the application would grow past BYTES\n"
    "                          (default 65536)\n"
    "  --idle-limit SECONDS    end it when no key comes for SECONDS (default 600)\n"
    "  --session-limit SECONDS end it SECONDS after its start (default 3600)\n"
    "  --record stderr|syslog  where the session's one line for the sysop goes (default\n"
    "                          syslog)\n"
    "On a terminal, its interrupt and quit keys (Ctrl+C, Ctrl+\\ as stty sets them) end the\n"
    "run with what was typed kept, and its suspend key (Ctrl+Z) suspends it; every other key\n"
    "is the form's.\n"
    "Keys may come on a pipe instead, as bytes: the first key only ends the title, Enter\n"
    "is CR (\\r; a line feed is not Enter), and every key after the input's end is Enter:\n"
    "  printf 'xquill\\r' | zemapp > /dev/null  (x ends the title, quill is the handle)\n"
    "Exit status: 0 the application is complete, 1 ZEM.APP (or the spool's file) could not\n"
    "be written whole, the screen cannot be drawn on this terminal, or --spool was given\n"
    "keys from no terminal, 2 wrong arguments, 3 a limit ended the session (the file is\n"
    "kept as far as it went), 128 and the signal's number when a signal ended it. The\n"
    "manual: man zemapp.\n";

// "zemapp 1.0", the project's version.
std::string programVersionLine();

// The command line: "zemapp: unknown option '...'"; "zemapp: --encoding takes utf-8 or cp437,
// not '...'", the "not" left out where no name was given. The usage line follows either.
std::string unknownArgumentMessage(std::string_view argument);
std::string unknownEncodingMessage(std::string_view name);
// "zemapp: --idle-limit takes a whole number of seconds, not '...'", and its kin for each
// option that takes a value; the "not" left out where none was given.
std::string wrongValueMessage(std::string_view option, std::string_view value);
// "zemapp: --record is for a served run: give --spool DIR too".
std::string onlyWithSpoolMessage(std::string_view option);
// Help or version that could not be written; `error` is the errno.
std::string standardOutputFailedMessage(int error);

// The start, before any console exists.
std::string nullDeviceFailedMessage(int error);
std::string terminalRefusalMessage(TerminalRefusal refusal, std::string_view term);
std::string controllingTerminalFailedMessage(int error);
// "zemapp: cannot read the keys: standard input is open for writing only".
std::string unreadableInputMessage();
// The signal pipe, which every run needs, could not be made.
std::string signalWatchFailedMessage(int error);
// ZEM.APP could not be made ready: "zemapp: cannot write ZEM.APP: ...", saying what became of
// the application it holds where that is not simply "nothing changed".
std::string fileRefusalMessage(const FileFailure& failure);
// "zemapp: ended by SIGTERM before the run began; ZEM.APP is as it was".
std::string endedBeforeTheRunMessage(int signal);

// A served run's start: keys from no terminal; a terminal the screen cannot be drawn on, in
// words for an applicant far away; a spool directory that cannot take a file; an ending signal
// before the run began.
std::string servedWithoutTerminalMessage();
std::string servedTerminalRefusalMessage(TerminalRefusal refusal, std::string_view term);
std::string spoolRefusalMessage(std::string_view directory, int error);
std::string endedBeforeTheServedRunMessage(int signal);

// The end. What went wrong with the file (ZEM.APP, or a served run's "the application"), none
// for a complete run.
std::optional<std::string> runOutcomeMessage(const RunOutcome& outcome, bool served = false);
// "zemapp: out of memory; what was typed so far is in ZEM.APP", or for a served run "...; the
// answers typed so far are kept".
std::string outOfMemoryMessage(bool served = false);
// "zemapp: ended early by SIGINT; ZEM.APP holds the answers typed so far", the second half
// only where the file is whole (a failed write has been reported already).
std::string unfinishedRunMessage(int signal, bool fileWhole);
// "zemapp: the previous application is kept as ZEM.APP.~3~".
std::string previousKeptMessage(std::string_view name);
// The last line of a complete run on a terminal: "zemapp: the application is in ZEM.APP; read it
// with zemview ZEM.APP", zemview named by `viewerCommand` (program/viewer_command.h).
std::string whereTheApplicationIsMessage(std::string_view viewerCommand);

// A served session's end, on the applicant's screen once the terminal is put back: which limit
// ended it, or which signal, and whether the answers so far are kept; or that it is complete.
std::string sessionLimitMessage(EndingLimit limit, const SpoolSettings& spool, bool kept);
std::string servedEarlyEndMessage(int signal, bool kept);
std::string servedCompleteMessage();

// The record's words for how a session ended.
std::string sessionEndWords(EndingLimit limit);
std::string sessionEndBySignalWords(int signal);
std::string sessionEndOutOfMemoryWords();
std::string sessionEndCompleteWords();
std::string sessionEndFileFailedWords();
// "session start=20261231T054700Z end=20261231T055213Z file=20261231T054700Z-4242-0badf00d.app
// bytes=1834 ended=complete peer=192.0.2.7 uid=1001", "-" for a file or a peer not known.
std::string sessionRecordLine(const SessionRecord& record);
// The line as standard error has it: "zemapp: session ...".
std::string sessionRecordMessage(std::string_view line);

}  // namespace zem
