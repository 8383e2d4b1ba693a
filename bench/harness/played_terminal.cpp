#include "harness/played_terminal.h"

namespace zem::bench {
namespace {

constexpr testbed::AnsweringTerminal xtermSilentAboutTheCursor() {
    testbed::AnsweringTerminal xterm = testbed::Xterm;
    xterm.what = "xterm 379, silent about the cursor";
    xterm.cursorStyle = {};
    xterm.cursorBlinking = {};
    xterm.reportsCursor = false;
    return xterm;
}

constexpr testbed::AnsweringTerminal PlayedXterm = xtermSilentAboutTheCursor();

}  // namespace

const testbed::AnsweringTerminal& playedTerminal(Answering answering) {
    return answering == Answering::likeXterm ? PlayedXterm : testbed::Unanswering;
}

}  // namespace zem::bench
