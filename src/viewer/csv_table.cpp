#include "viewer/csv_table.h"

#include "application/form_field.h"
#include "viewer/entry_names.h"
#include "viewer/keystrokes.h"
#include "viewer/visible_text.h"

namespace zem {
namespace {

constexpr std::string_view RowEnd = "\r\n";
constexpr std::string_view CharactersToQuote = ",\"\r\n";

class CsvRow {
public:
    void add(std::string_view value) {
        if (fields_++ > 0) text_.push_back(',');
        if (value.find_first_of(CharactersToQuote) == std::string_view::npos) {
            text_ += value;
            return;
        }
        text_.push_back('"');
        for (const char c : value) {
            if (c == '"') text_.push_back('"');
            text_.push_back(c);
        }
        text_.push_back('"');
    }
    std::string ended() const { return text_ + std::string(RowEnd); }

private:
    std::string text_;
    std::size_t fields_ = 0;
};

}  // namespace

std::string csvHeader() {
    CsvRow row;
    row.add("file");
    row.add("complete");
    for (const EntryName& name : entryNames()) row.add(name.key);
    return row.ended();
}

std::string csvRow(std::string_view fileName, const Application& application) {
    CsvRow row;
    row.add(visibleFileName(fileName, TokenMarking::plain));
    row.add(application.complete() ? "yes" : "no");
    for (std::size_t entry = 0; entry < FormFieldCount; ++entry) {
        std::string answer;
        if (entry < application.answers.size()) {
            answer = visibleText(finalText(keystrokesOf(application.answers[entry].keystrokes)), TokenMarking::plain);
        }
        row.add(answer);
    }
    return row.ended();
}

}  // namespace zem
