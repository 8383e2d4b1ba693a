#pragma once
// What the program does around a run: before any console exists, and once the terminal is put
// back. Everything that can end the program without a run happens first, so that nothing is
// drawn and the terminal is never touched for a run that cannot go well.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "appfile/prepared_application_file.h"
#include "appfile/spool_place.h"
#include "generator/generate_application.h"
#include "host/signal_inbox.h"
#include "program/command_line.h"
#include "program/console_choice.h"
#include "text/text_encoding.h"

namespace zem {

struct ProgramStart {
    std::optional<int> exitStatus;           // the program ends here, with this status
    PreparedApplicationFile file;            // otherwise: ZEM.APP, ready for the run
    ConsoleChoice console;                   // where its keys come from and its screen goes
    int screenFd = -1;                       // the terminal the screen is drawn on; -1 for none
    std::optional<TextEncoding> encoding{};  // the terminal's, where the command line says
    std::optional<SpoolSettings> spool{};    // a served run's: the file is a new one in its directory
    SpoolPlace spoolPlace{};                 // where that file is named, and the session's start
};

// What comes before the signals are watched: the arguments answered, closed standard
// descriptors filled (so that the signal pipe cannot take their numbers), a standard input that
// cannot be read refused (for a served run, one that is no terminal), write signals made results. A failure is reported
// on standard error.
struct ProgramOpening {
    std::optional<int> exitStatus;           // the program ends here, with this status
    std::optional<TextEncoding> encoding{};  // the terminal's, where the command line says
    std::optional<SpoolSettings> spool{};
};
ProgramOpening openProgram(int argc, char* argv[]);

// With the signals watched from here on, in order: the inbox's own failure reported, the
// console chosen (a terminal the screen cannot be drawn on refused), ZEM.APP locked and made
// ready, or for a served run the spool directory opened and its file made there without a name. An ending signal that
// comes before ZEM.APP is emptied ends the program with nothing changed; one that comes later ends the run at its first
// wait. A failure is reported on standard error.
ProgramStart startProgram(const ProgramOpening& opening, SignalInbox& signals);

// A served session's bound that ended its run.
enum class EndingLimit : std::uint8_t { size, idle, session };

// How a run ended: its exit status, the signal or the limit that cut it short, if one did, and
// whether the file holds everything accepted until then (no write of it failed); for the
// sysop's record, the name a served run's file was given (none before its first entry) and its
// bytes.
struct RunEnd {
    int status = 0;
    std::optional<int> endingSignal{};
    bool fileWhole = true;
    std::optional<EndingLimit> limit{};
    bool outOfMemory = false;
    std::string fileName{};
    std::uint64_t bytes = 0;
};

// The exit status of a run a limit ended.
int limitReachedStatus();

// What the generator says of the run, on standard error where something went wrong with the
// file; gives the exit status.
int reportOutcome(const RunOutcome& outcome, bool served = false);

// That the memory ran out during the run, said once the file is written out and the terminal
// put back; gives the exit status.
int reportOutOfMemory(bool served = false);

// The program's last words, after the run's own: that the run did not finish, the name the
// application ZEM.APP held is kept under (none when empty), and, after a complete run whose
// screen was drawn on a terminal, where the application is and how to read it; a run on pipes
// says nothing more, its standard error being another program's to read. Gives back the run's
// exit status.
int finishProgram(const RunEnd& end, std::string_view previousKeptAs, bool screenOnTerminal);

// A served run's last words to the applicant, on the terminal once it is put back:
// how it ended and whether anything was kept, nothing of where. Then the sysop's one line for
// the session, where the command line sends it. Gives back the run's exit status.
int finishServedSession(const RunEnd& end, const SpoolSettings& spool, std::time_t started, int screenFd);

// The record's words for how a run ended: complete, a limit, a signal's name, ...
std::string howTheSessionEnded(const RunEnd& end);

}  // namespace zem
