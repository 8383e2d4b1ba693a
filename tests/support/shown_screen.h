#pragma once
// What a terminal shows after the bytes a program wrote to it, read through the testbed's model
// of xterm: each cell's glyph and whether its colours are the terminal's own.

#include <string>
#include <string_view>
#include <vector>

#include "testbed/output_scanner.h"
#include "testbed/screen_model.h"
#include "text/utf8.h"

namespace zem::test_support {

inline testbed::ScreenModel shownAfter(std::string_view bytes, int columns = 80, int rows = 25) {
    testbed::ScreenModel model(columns, rows);
    testbed::OutputScanner scanner(model);
    scanner.scan(bytes);
    return model;
}

// A row as the terminal shows it, in UTF-8, blanks at its end dropped.
inline std::string rowShown(const testbed::ScreenModel& model, int row) {
    std::string text;
    for (int column = 1; column <= model.columns(); ++column) appendUtf8(text, model.shown(column, row).glyph);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

inline bool inTerminalsOwnColours(const testbed::ShownCell& cell) { return !cell.foreground && !cell.background; }

// Every escape sequence of the output, as the terminal reads it.
inline std::vector<testbed::EscapeSequence> sequencesIn(std::string_view bytes) {
    struct SequenceList final : testbed::ScannerSink {
        void text(std::uint8_t) override {}
        void control(std::uint8_t) override {}
        void sequence(const testbed::EscapeSequence& sequence) override { sequences.push_back(sequence); }
        std::vector<testbed::EscapeSequence> sequences;
    } list;
    testbed::OutputScanner scanner(list);
    scanner.scan(bytes);
    return list.sequences;
}

}  // namespace zem::test_support
