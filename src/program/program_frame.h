#pragma once
// What the program does around a run: before any console exists, and once the terminal is put
// back. Everything that can end the program without a run happens first, so that nothing is
// drawn and the terminal is never touched for a run that cannot go well.

#include <optional>

#include "appfile/prepared_application_file.h"
#include "text/text_encoding.h"

namespace zem {

struct ProgramStart {
    std::optional<int> exitStatus;           // the program ends here, with this status
    PreparedApplicationFile file;            // otherwise: ZEM.APP, ready for the run
    std::optional<TextEncoding> encoding{};  // the terminal's, where the command line says
};

// In order: the arguments answered, closed standard descriptors filled, write signals made
// results, ZEM.APP made ready (a failure reported on standard error).
ProgramStart startProgram(int argc, char* argv[]);

// The program's last word, after the run's own: that the application ZEM.APP held is kept.
// Gives back the run's exit status.
int finishProgram(int runStatus, bool previousKept);

}  // namespace zem
