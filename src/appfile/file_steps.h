#pragma once
// The steps that change or commit the files on the disk, each asked about before it is taken.
// The program asks whether an ending signal has come (so that a run stopped while ZEM.APP is
// being made ready stops between two steps, with nothing half-done), and the tests make any one
// step fail the way the system would, to see that every failure leaves the old state or the new.

namespace zem {

enum class FileStep {
    openApplication,   // ZEM.APP opened, or made
    lockApplication,   // the run's lock on it taken
    openCopy,          // the copy of the previous application begun, without a name
    openPartialCopy,   // or, where the file system cannot, begun as ZEM.APP.partial
    copyChunk,         // each piece of it written
    syncCopy,          // the copy on the disk
    nameCopy,          // the copy given its numbered name
    syncDirectory,     // that name on the disk
    emptyApplication,  // ZEM.APP emptied for the new run
    syncApplication,   // what the run wrote on the disk
};

class StepGate {
public:
    virtual ~StepGate() = default;
    // 0 lets the step go ahead; an errno makes it fail with that error instead.
    virtual int before(FileStep step) = 0;
};

// Lets every step go ahead.
StepGate& openGate();

}  // namespace zem
