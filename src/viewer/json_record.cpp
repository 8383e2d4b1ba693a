#include "viewer/json_record.h"

#include "application/form_field.h"
#include "text/cp437.h"
#include "text/utf8.h"
#include "viewer/entry_names.h"
#include "viewer/json_text.h"
#include "viewer/keystrokes.h"

namespace zem {
namespace {

constexpr std::uint8_t FirstPrintable = 0x20;
constexpr std::uint8_t DeleteByte = 0x7F;

constexpr std::string_view StopPartNames[] = {"banner", "label", "answer"};

std::string exactUnicode(std::string_view bytes) {
    std::string utf8;
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        const bool control = byte < FirstPrintable || byte == DeleteByte;
        appendUtf8(utf8, control ? char32_t{byte} : unicodeForCp437(byte));
    }
    return utf8;
}

std::string bytesOf(const std::vector<Keystroke>& keys) {
    std::string bytes;
    for (const Keystroke& key : keys) bytes.push_back(static_cast<char>(key.byte));
    return bytes;
}

// The file name as its bytes allow: a byte that is not UTF-8 becomes U+FFFD.
std::string fileNameAsUtf8(std::string_view name) {
    std::string utf8;
    for (const char32_t c : decodeUtf8(name)) appendUtf8(utf8, c);
    return utf8;
}

template <typename ValueOf>
void appendEntries(std::string& out, const Application& application, ValueOf valueOf) {
    out.push_back('{');
    for (std::size_t entry = 0; entry < FormFieldCount; ++entry) {
        if (entry > 0) out.push_back(',');
        appendJsonString(out, entryNames()[entry].key);
        out.push_back(':');
        if (entry < application.answers.size()) {
            appendJsonString(out, exactUnicode(valueOf(application.answers[entry])));
        } else {
            out += "null";
        }
    }
    out.push_back('}');
}

}  // namespace

std::string jsonRecord(std::string_view fileName, const Application& application) {
    std::string out = "{\"file\":";
    appendJsonString(out, fileNameAsUtf8(fileName));
    out += ",\"complete\":";
    out += application.complete() ? "true" : "false";
    if (const auto& stop = application.stop) {
        out += ",\"stop\":{\"line\":" + std::to_string(stop->line) + ",\"part\":";
        appendJsonString(out, StopPartNames[static_cast<std::size_t>(stop->part)]);
        out += ",\"entry\":";
        if (stop->part == StopPart::banner) {
            out += "null";
        } else {
            appendJsonString(out, entryNames()[stop->entry].key);
        }
        out.push_back('}');
    }
    out += ",\"answers\":";
    appendEntries(out, application,
                  [](const RecordedAnswer& answer) { return bytesOf(finalText(keystrokesOf(answer.keystrokes))); });
    out += ",\"typed\":";
    appendEntries(out, application, [](const RecordedAnswer& answer) { return answer.keystrokes; });
    out.push_back('}');
    return out;
}

}  // namespace zem
