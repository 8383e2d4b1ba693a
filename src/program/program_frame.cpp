#include "program/program_frame.h"

#include <cstdio>
#include <cstring>

#include "appfile/previous_application.h"
#include "generator/generate_application.h"
#include "program/command_line.h"
#include "program/start_conditions.h"

namespace zem {
namespace {

constexpr int ExitStartFailed = 1;

}  // namespace

ProgramStart startProgram(int argc, char* argv[]) {
    const CommandLineAnswer answer = answerCommandLine(argc, argv);
    if (answer.exitStatus) return {answer.exitStatus, {}};
    if (const int error = fillClosedStandardDescriptors(); error != 0) {
        std::fprintf(stderr, "zemapp: cannot open /dev/null: %s\n", std::strerror(error));
        return {ExitStartFailed, {}};
    }
    takeWriteFailuresAsResults();
    PreparedApplicationFile file = prepareApplicationFile();
    if (!file.isReady()) {
        return {reportOutcome({RunOutcome::Kind::fileNotCreated, file.failure().describe()}), {}};
    }
    return {std::nullopt, std::move(file), answer.encoding};
}

int finishProgram(int runStatus, bool previousKept) {
    if (previousKept) {
        std::fprintf(stderr, "zemapp: the previous application is kept as %.*s\n",
                     static_cast<int>(PreviousApplicationFileName.size()), PreviousApplicationFileName.data());
    }
    return runStatus;
}

}  // namespace zem
