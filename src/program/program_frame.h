#pragma once
// What the program does around a run: before any console exists, and once the terminal is put
// back. Everything that can end the program without a run happens first, so that nothing is
// drawn and the terminal is never touched for a run that cannot go well.

#include <optional>

#include "appfile/prepared_application_file.h"
#include "generator/generate_application.h"
#include "program/console_choice.h"
#include "text/text_encoding.h"

namespace zem {

struct ProgramStart {
    std::optional<int> exitStatus;           // the program ends here, with this status
    PreparedApplicationFile file;            // otherwise: ZEM.APP, ready for the run
    ConsoleChoice console;                   // where its keys come from and its screen goes
    int screenFd = -1;                       // the terminal the screen is drawn on; -1 for none
    std::optional<TextEncoding> encoding{};  // the terminal's, where the command line says
};

// In order: the arguments answered, closed standard descriptors filled, write signals made
// results, the console chosen (a terminal the screen cannot be drawn on refused), ZEM.APP made
// ready; a failure is reported on standard error.
ProgramStart startProgram(int argc, char* argv[]);

// How a run ended: its exit status, the signal that cut it short, if one did, and whether
// ZEM.APP holds everything accepted until then (no write of it failed).
struct RunEnd {
    int status = 0;
    std::optional<int> endingSignal;
    bool fileWhole = true;
};

// What the generator says of the run, on standard error where something went wrong with the
// file; gives the exit status.
int reportOutcome(const RunOutcome& outcome);

// That the memory ran out during the run, said once the file is written out and the terminal
// put back; gives the exit status.
int reportOutOfMemory();

// The program's last words, after the run's own: that the run did not finish, and that the
// application ZEM.APP held is kept. Gives back the run's exit status.
int finishProgram(const RunEnd& end, bool previousKept);

}  // namespace zem
