#pragma once
// What the process is handed at its start and must not take on trust: standard descriptors
// that may be closed, and signals whose default would end the run in the middle of a write.

namespace zem {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, as if the shell had given
// it, so that no descriptor the program opens later (the signal pipe, ZEM.APP) can stand in for
// standard input, output or error. 0, or the errno when /dev/null cannot be opened.
int fillClosedStandardDescriptors();

// Standard input open but not for reading, as nohup leaves a terminal's: every read would fail,
// and a run would take each key for Enter and empty ZEM.APP for nothing. A closed one has been
// filled with /dev/null by then, and reads as the end of the keys, as it always has.
bool standardInputIsUnreadable();

// A failed write is a result the program looks at, never the end of the process: a closed pipe
// (SIGPIPE) and a file size limit (SIGXFSZ) make the write fail with EPIPE or EFBIG instead.
void takeWriteFailuresAsResults();

}  // namespace zem
