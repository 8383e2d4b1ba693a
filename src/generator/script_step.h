#pragma once
// One step of the run: the operation it performs and that operation's own arguments.

#include <cstdint>
#include <string_view>
#include <variant>

#include "application/form_field.h"
#include "pictures/screen_picture.h"
#include "textconsole/cursor_shape.h"

namespace zem {

enum class StepKind : std::uint8_t {
    openApplicationFile,
    capturePalette,
    setCursorShape,
    fadeToGrey,
    fadeToBlack,
    fadeFromBlack,
    clearScreen,
    setTextMode,
    showPicture,
    moveCursor,
    typeSlowly,
    typeWithSpinner,
    waitForKey,
    writeBanner,
    enterField,
    writeText,
    closeApplicationFile,
};

struct FadeRange {
    std::int16_t first;
    std::int16_t last;
    std::int16_t duration;
};

struct ScreenPosition {
    std::int16_t column;
    std::int16_t row;
};

struct TextMode {
    std::int16_t mode;
};

// Each kind takes exactly one of these: nothing, a shape, a fade, a mode, a picture, a cursor
// position, a caption or text, or a field.
using StepArguments = std::variant<std::monostate, CursorShape, FadeRange, TextMode, const ScreenPicture*,
                                   ScreenPosition, std::string_view, const FormField*>;

struct ScriptStep {
    StepKind kind;
    StepArguments arguments{};
};

}  // namespace zem
