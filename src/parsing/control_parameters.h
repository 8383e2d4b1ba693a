#pragma once
// The parameters of a control sequence (ECMA-48 5.4.2) read as its bytes arrive: decimal
// digits, ';' between parameters, and OmittedParameter for one left out. A value stops
// growing at MaxValue, so that a run of digits cannot overflow. Past MaxCount parameters the
// rest are read and not kept, and the reader says so: each parser decides what that means.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zem::parsing {

inline constexpr int OmittedParameter = -1;

// The parameter at `index`, or `fallback` where it was omitted or not given at all.
constexpr int parameterOr(std::span<const int> parameters, std::size_t index, int fallback) {
    if (index >= parameters.size() || parameters[index] == OmittedParameter) return fallback;
    return parameters[index];
}

template <int MaxCount, int MaxValue>
class ParameterReader {
    static_assert(MaxCount >= 1 && MaxValue >= 9);

public:
    // A new sequence: one parameter, omitted.
    constexpr void clear() {
        values_[0] = OmittedParameter;
        count_ = 1;
        overflowed_ = false;
    }

    constexpr void digit(std::uint8_t digit) {
        if (overflowed_) return;
        int& value = values_[static_cast<std::size_t>(count_ - 1)];
        value = std::min((value == OmittedParameter ? 0 : value) * 10 + (digit - '0'), MaxValue);
    }

    constexpr void separator() {
        if (count_ == MaxCount) {
            overflowed_ = true;
            return;
        }
        values_[static_cast<std::size_t>(count_++)] = OmittedParameter;
    }

    // No digit and no separator since clear().
    constexpr bool nothingRead() const { return count_ == 1 && values_[0] == OmittedParameter; }
    // More than MaxCount parameters came; values() holds the first MaxCount.
    constexpr bool overflowed() const { return overflowed_; }
    constexpr std::span<const int> values() const { return {values_.data(), static_cast<std::size_t>(count_)}; }
    constexpr int valueOr(std::size_t index, int fallback) const { return parameterOr(values(), index, fallback); }

private:
    std::array<int, MaxCount> values_{OmittedParameter};
    int count_ = 1;
    bool overflowed_ = false;
};

}  // namespace zem::parsing
