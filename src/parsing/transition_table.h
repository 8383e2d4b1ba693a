#pragma once
// The form of every byte-driven parser here: rows of {state, first byte, last byte, action,
// next state}, turned at compile time into a dense [state][256] table of steps. Within a
// state the first row that holds a byte decides it, so a row may take a few bytes out of a
// wider row below it. A row list in which some byte of some state has no row, or a row decides
// no byte at all (the rows above it took them all), does not compile.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

namespace zem::parsing {

template <typename StateType, typename ActionType>
struct Transition {
    using State = StateType;
    using Action = ActionType;

    State state;
    std::uint8_t first;
    std::uint8_t last;
    Action action;
    State next;
};

template <typename State, typename Action>
struct Step {
    Action action{};
    State next{};
};

template <typename State, typename Action, std::size_t StateCount>
struct TransitionTable {
    std::array<std::array<Step<State, Action>, 256>, StateCount> steps{};

    constexpr const Step<State, Action>& operator()(State state, std::uint8_t byte) const {
        return steps[static_cast<std::size_t>(state)][byte];
    }
};

enum class TableFault : std::uint8_t {
    none,
    stateOutOfRange,  // a row's state or next state is not below the table's state count
    emptyRange,       // a row's first byte is past its last
    byteUncovered,    // no row of the state holds the byte
    rowNeverDecides,  // the rows above it decide every byte of the row
};

struct TableCheck {
    TableFault fault = TableFault::none;
    std::size_t row = 0;    // the row at fault, counted from 0
    std::size_t state = 0;  // with byteUncovered: the state and the byte
    int byte = 0;

    friend bool operator==(const TableCheck&, const TableCheck&) = default;
};

// The first fault of a row list, in the order rows are read; TableFault::none when it has none.
template <std::size_t StateCount, typename Rows>
constexpr TableCheck checkTransitions(const Rows& rows) {
    std::array<std::array<bool, 256>, StateCount> decided{};
    std::size_t index = 0;
    for (const auto& row : rows) {
        const auto state = static_cast<std::size_t>(row.state);
        if (state >= StateCount || static_cast<std::size_t>(row.next) >= StateCount) {
            return {.fault = TableFault::stateOutOfRange, .row = index};
        }
        if (row.first > row.last) return {.fault = TableFault::emptyRange, .row = index};
        bool decides = false;
        for (int byte = row.first; byte <= row.last; ++byte) {
            bool& taken = decided[state][static_cast<std::size_t>(byte)];
            decides = decides || !taken;
            taken = true;
        }
        if (!decides) return {.fault = TableFault::rowNeverDecides, .row = index};
        ++index;
    }
    for (std::size_t state = 0; state < StateCount; ++state) {
        for (int byte = 0; byte < 256; ++byte) {
            if (!decided[state][static_cast<std::size_t>(byte)]) {
                return {.fault = TableFault::byteUncovered, .state = state, .byte = byte};
            }
        }
    }
    return {};
}

// Declared and never defined: a call to one is no constant expression, so a faulty row list
// stops the build with the fault's name in the message.
namespace table_fault {
void aRowNamesAStateOutsideTheTable();
void aRowEndsBeforeItStarts();
void aByteOfAStateHasNoRow();
void aRowIsHiddenByTheRowsAboveIt();
}  // namespace table_fault

template <std::size_t StateCount, typename Rows>
consteval auto buildTransitionTable(const Rows& rows) {
    using Row = std::remove_cvref_t<decltype(*std::begin(rows))>;
    using State = typename Row::State;
    using Action = typename Row::Action;

    switch (checkTransitions<StateCount>(rows).fault) {
        case TableFault::none:
            break;
        case TableFault::stateOutOfRange:
            table_fault::aRowNamesAStateOutsideTheTable();
            break;
        case TableFault::emptyRange:
            table_fault::aRowEndsBeforeItStarts();
            break;
        case TableFault::byteUncovered:
            table_fault::aByteOfAStateHasNoRow();
            break;
        case TableFault::rowNeverDecides:
            table_fault::aRowIsHiddenByTheRowsAboveIt();
            break;
    }

    TransitionTable<State, Action, StateCount> table{};
    std::array<std::array<bool, 256>, StateCount> decided{};
    for (const Row& row : rows) {
        const auto state = static_cast<std::size_t>(row.state);
        for (int byte = row.first; byte <= row.last; ++byte) {
            const auto b = static_cast<std::size_t>(byte);
            if (decided[state][b]) continue;
            table.steps[state][b] = {row.action, row.next};
            decided[state][b] = true;
        }
    }
    return table;
}

}  // namespace zem::parsing
