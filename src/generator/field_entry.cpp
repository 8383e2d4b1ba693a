#include "generator/field_entry.h"

#include "textconsole/key_bytes.h"

namespace zem {

void enterField(TextConsole& console, ApplicationFile& file, const FormField& field) {
    writeFileText(file, field.fileText);
    // While the applicant types, everything before the entry is on the disk, and its answer is
    // as soon as Enter ends it: a run ended abruptly loses no more than the entry being typed,
    // and a crash of the system no more than what came after the last finished entry.
    handOverApplicationFile(file);
    console.moveCursor(field.column, field.row);
    markField(console, field.column, field.row);
    editField(console, file, field.capacity);
    commitApplicationFile(file);
}

void markField(TextConsole& console, std::int16_t column, std::int16_t row) {
    console.writeText(MarkerEscape);
    console.moveCursor(column, row);
    console.writeText(".");
    console.moveCursor(column, row);
}

void editField(TextConsole& console, ApplicationFile& file, std::int16_t capacity) {
    // The answer lives only on the screen and in the file; position is where the cursor
    // stands within the entry, 1 while nothing is held.
    std::int16_t position = 1;
    for (;;) {
        const std::uint8_t key = console.readKey();
        if (key == EnterKey) return;
        if (key == BackspaceKey) {
            if (position > 1) {
                console.writeText(EraseSequence);
                writeFileByte(file, BackspaceKey);
                --position;
            }
        } else if (position < capacity + 1) {
            console.writeByte(key);
            writeFileByte(file, key);
            ++position;
        }
    }
}

}  // namespace zem
