#pragma once
// The real-time console on byte streams and on a clock of the test's own: the keys written to one
// pipe, what the run writes read from another, every wait passed on the test's clock.

#include "console/real_time_console.h"
#include "console/verbatim_keys.h"
#include "console/verbatim_output.h"
#include "host/signal_inbox.h"
#include "support/test_pipe.h"
#include "support/virtual_waiter.h"

namespace zem::test_support {

struct ConsoleOnPipes {
    ConsoleOnPipes() : keys(keyPipe.readEnd()), output(outputPipe.writeEnd()), console(keys, output, signals, waiter) {}

    TestPipe keyPipe;
    TestPipe outputPipe;
    SignalInbox signals;
    VirtualWaiter waiter;
    VerbatimKeys keys;
    VerbatimOutput output;
    RealTimeConsole console;
};

}  // namespace zem::test_support
