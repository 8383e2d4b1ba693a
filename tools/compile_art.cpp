// Turns the drawings kept as readable text into the constant cell and byte tables the program
// copies at run time.
//
//   compile_art pictures <pictures.list> <output.cpp>
//   compile_art banner <banner_art.txt> <output.cpp>
//
// A picture file (.pic) has three sections, each opened by a line holding only its name:
//   legend   one line per attribute letter: the letter (or the word "space"), its attribute in
//            hex, then free words saying what it is for
//   glyphs   the rows as they look, in UTF-8, each between two bars: |...|
//   colours  one legend letter per cell, rows between bars, as many rows as glyphs
// Lines starting with '#' are comments. The manifest names each picture, its left column and
// top row, and the picture files stacked from top to bottom that make it.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "text/utf8.h"

namespace {

// Builds the complete C++ text in memory before the output file is opened, so a mistake in a
// drawing leaves an earlier output as it was. Source lines are counted from 1, their rows
// converted from UTF-8 to code page 437 bytes, and every size checked before code is returned. The
// first mistake throws, in most cases with file and line in the message, and main turns it into
// exit status 1. For pictures the path runs from the manifest through the part files it names; the
// banner comes from one file, with its indentation and caption added here.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being marked as never returning matters to the callers: they go on to use a value, or leave out
// a break, as if the failed case could not continue. The message has the form "box.pic:7: reason".
[[noreturn]] void failAt(const std::string& file, int line, const std::string& what) {
    throw SourceError(file + ":" + std::to_string(line) + ": " + what);
}

struct PictureCell {
    unsigned char character;
    unsigned char attribute;
};

// Each row holds exactly width cells. readPicture checks this within one file and compilePictures
// checks it again when it stacks several.
struct PictureRows {
    int width = 0;
    std::vector<std::vector<PictureCell>> rows;
};

// Blank lines are kept, because callers take index plus one as the line number for their messages.
// A CR at the end is dropped, so files with CR LF endings read the same.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SourceError(path + ": cannot be read");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t");
    // For a blank line there is no first character to start from, and substr would throw with npos
    // as its start.
    if (begin == std::string::npos) return "";
    // For "  |ab| " the first kept index is 2 and the last is 5, so the length is 5 - 2 + 1 = 4
    // and the result is "|ab|".
    return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

// The text between the bars of a row line, or nothing when the line is not a row.
bool rowBetweenBars(const std::string& line, std::string& row) {
    const std::string t = trim(line);
    // A lone bar would count as both first and last character, and its size minus two would wrap
    // round; the length test stops that. Only the outer bars are removed, so spaces and further
    // bars between them belong to the row.
    if (t.size() < 2 || t.front() != '|' || t.back() != '|') return false;
    row = t.substr(1, t.size() - 2);
    return true;
}

// The result has one byte per character, so its size is the row's width in columns, which the
// UTF-8 length is not: a full block takes three bytes in the source and becomes the single byte
// 0xDB.
std::vector<unsigned char> toCp437(const std::string& file, int line, const std::string& utf8) {
    std::vector<unsigned char> bytes;
    for (const char32_t c : zem::decodeUtf8(utf8)) {
        const auto byte = zem::cp437ForUnicode(c);
        if (!byte) failAt(file, line, "a character that code page 437 does not have");
        bytes.push_back(*byte);
    }
    return bytes;
}

// Glyph and colour rows are first collected with their line numbers and joined only after the
// whole file is read. The sections may therefore come in any order, and a late mismatch can still
// name the right line.
PictureRows readPicture(const std::string& path) {
    enum class Section { none, legend, glyphs, colours } section = Section::none;
    std::map<char, unsigned char> legend;
    std::vector<std::pair<int, std::vector<unsigned char>>> glyphRows;
    std::vector<std::pair<int, std::string>> colourRows;
    const std::vector<std::string> lines = readLines(path);
    for (int number = 1; number <= static_cast<int>(lines.size()); ++number) {
        const std::string& line = lines[static_cast<std::size_t>(number - 1)];
        const std::string t = trim(line);
        // This test comes before the sections are considered, so '#' cannot serve as a legend
        // letter. Rows are not affected, since they begin with a bar.
        if (t.empty() || t.front() == '#') continue;
        if (t == "legend") {
            section = Section::legend;
            continue;
        }
        if (t == "glyphs") {
            section = Section::glyphs;
            continue;
        }
        if (t == "colours") {
            section = Section::colours;
            continue;
        }
        std::string row;
        switch (section) {
            case Section::none:
                failAt(path, number, "text before the first section");
            case Section::legend: {
                std::istringstream words(t);
                std::string key, hex;
                words >> key >> hex;
                // A blank cannot be written as itself here, because trimming and word reading both
                // drop it; the word stands in for it.
                if (key == "space") key = " ";
                if (key.size() != 1 || hex.size() != 2)
                    failAt(path, number, "a legend line is: letter, two hex digits, words");
                // The line "b 1F frame" stores 31 under 'b', and the words after the digits are
                // ignored. If a letter is given twice, the later attribute replaces the earlier
                // one.
                legend[key[0]] = static_cast<unsigned char>(std::stoul(hex, nullptr, 16));
                break;
            }
            case Section::glyphs:
                if (!rowBetweenBars(line, row)) failAt(path, number, "a glyph row must stand between two bars");
                glyphRows.emplace_back(number, toCp437(path, number, row));
                break;
            case Section::colours:
                if (!rowBetweenBars(line, row)) failAt(path, number, "a colour row must stand between two bars");
                // Colour rows stay as raw bytes, one per column, to match the single-char keys of
                // the legend. A letter outside ASCII would count as several columns.
                colourRows.emplace_back(number, row);
                break;
        }
    }
    // The width is taken from the first row below, so there must be one.
    if (glyphRows.empty()) failAt(path, 1, "no glyph rows");
    if (glyphRows.size() != colourRows.size()) {
        failAt(path, colourRows.empty() ? 1 : colourRows.back().first,
               "the colour layer must have as many rows as the glyphs");
    }
    PictureRows picture;
    picture.width = static_cast<int>(glyphRows.front().second.size());
    for (std::size_t r = 0; r < glyphRows.size(); ++r) {
        const auto& [glyphLine, glyphs] = glyphRows[r];
        const auto& [colourLine, colours] = colourRows[r];
        if (static_cast<int>(glyphs.size()) != picture.width) failAt(path, glyphLine, "glyph row of another width");
        if (static_cast<int>(colours.size()) != picture.width) failAt(path, colourLine, "colour row of another width");
        std::vector<PictureCell> cells;
        for (int c = 0; c < picture.width; ++c) {
            const char letter = colours[static_cast<std::size_t>(c)];
            const auto found = legend.find(letter);
            // The legend is consulted only now, which is what allows it to stand after the colours
            // in the file.
            if (found == legend.end()) failAt(path, colourLine, std::string("'") + letter + "' is not in the legend");
            cells.push_back({glyphs[static_cast<std::size_t>(c)], found->second});
        }
        picture.rows.push_back(std::move(cells));
    }
    return picture;
}

// Two digits are always written, so 7 becomes 0x07. Callers pass unsigned char values, which keeps
// bytes from 0x80 up from turning negative on the way.
std::string hexByte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// A bare name gives ".", and "/pictures.list" gives an empty string, which still works because the
// caller adds the slash before the part's name.
std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Two streams are filled side by side: the cell arrays go straight to the output inside the
// unnamed namespace, while the picture definitions wait in the second stream and are written after
// that namespace closes. This way the arrays stay local and each is defined before the picture
// that points to it.
std::string compilePictures(const std::string& manifest) {
    std::ostringstream out;
    out << "// Made by compile_art from " << manifest << "; edit the drawings, not this file.\n"
        << "#include \"pictures/screen_picture.h\"\n\nnamespace zem {\nnamespace {\n\n";
    std::ostringstream pictures;
    const std::vector<std::string> lines = readLines(manifest);
    for (int number = 1; number <= static_cast<int>(lines.size()); ++number) {
        const std::string t = trim(lines[static_cast<std::size_t>(number - 1)]);
        if (t.empty() || t.front() == '#') continue;
        std::istringstream words(t);
        std::string name, part;
        int left = 0, top = 0;
        if (!(words >> name >> left >> top)) failAt(manifest, number, "a picture line is: name, left, top, files");
        PictureRows whole;
        while (words >> part) {
            // Part names are relative to the manifest's directory, so the result does not depend
            // on where the tool is started.
            PictureRows piece = readPicture(directoryOf(manifest) + "/" + part);
            // The first part sets the width, and each later one must match it.
            if (whole.rows.empty()) whole.width = piece.width;
            if (piece.width != whole.width) failAt(manifest, number, part + " is not as wide as the parts above it");
            for (auto& row : piece.rows) whole.rows.push_back(std::move(row));
        }
        if (whole.rows.empty()) failAt(manifest, number, "a picture needs at least one file");
        const int height = static_cast<int>(whole.rows.size());
        // Columns and rows count from 1, so the last column is left + width - 1. A picture 40 wide
        // at column 41 ends at 80 and fits; at column 42 it would end at 81 and is refused.
        if (left < 1 || top < 1 || left + whole.width - 1 > 80 || top + height - 1 > 25) {
            failAt(manifest, number, name + " does not fit on the 80 x 25 screen at its place");
        }
        out << "const Cell " << name << "Cells[" << whole.width * height << "] = {\n";
        for (const auto& row : whole.rows) {
            out << "   ";
            for (const PictureCell& cell : row)
                out << " {" << hexByte(cell.character) << ", " << hexByte(cell.attribute) << "},";
            out << "\n";
        }
        out << "};\n\n";
        pictures << "const ScreenPicture " << name << " = {" << whole.width << ", " << height << ", " << left << ", "
                 << top << ", " << name << "Cells};\n";
    }
    out << "}  // namespace\n\n" << pictures.str() << "\n}  // namespace zem\n";
    return out.str();
}

// A C++ string literal of code page 437 bytes, readable where the bytes are plain ASCII.
std::string literal(const std::vector<unsigned char>& bytes) {
    std::string text = "\"";
    for (const unsigned char b : bytes) {
        // The quote and the backslash are printable but would end or alter the literal, so they
        // are escaped like the other bytes.
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
            text.push_back(static_cast<char>(b));
        } else {
            char escape[8];
            // An octal escape takes at most three digits, so writing all three keeps a following
            // digit apart: 0xFA and then '1' gives \3721. A hex escape would have no such end.
            std::snprintf(escape, sizeof escape, "\\%03o", b);
            text += escape;
        }
    }
    return text + "\"";
}

// The banner: nine rows of 41 art columns, placed so that with tab stops every eight columns
// every row's art starts in column 15, and the caption line under them.
std::string compileBanner(const std::string& path) {
    constexpr std::size_t ArtWidth = 41;
    constexpr int ArtRows = 9;
    std::vector<std::vector<unsigned char>> art;
    const std::vector<std::string> lines = readLines(path);
    for (int number = 1; number <= static_cast<int>(lines.size()); ++number) {
        const std::string& line = lines[static_cast<std::size_t>(number - 1)];
        const std::string t = trim(line);
        if (t.empty() || t.front() == '#') continue;
        std::string row;
        if (!rowBetweenBars(line, row)) failAt(path, number, "an art row must stand between two bars");
        art.push_back(toCp437(path, number, row));
        // The width is measured after conversion, so it counts columns and not UTF-8 bytes.
        if (art.back().size() != ArtWidth) failAt(path, number, "an art row is 41 columns wide");
    }
    if (art.size() != ArtRows) failAt(path, static_cast<int>(lines.size()), "the banner art has nine rows");

    auto bytesOf = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };
    std::vector<std::vector<unsigned char>> banner;
    for (int r = 0; r < ArtRows; ++r) {
        // Both forms reach column 15. Fourteen spaces fill columns 1 to 14; in the other, four
        // spaces fill 1 to 4, the tab moves to column 9, and six more fill 9 to 14. The first row
        // is thus 14 + 41 + 1 = 56 bytes long and the others 11 + 41 + 1 = 53.
        std::vector<unsigned char> line =
            bytesOf(r == 0 ? std::string(14, ' ') : std::string(4, ' ') + "\t" + std::string(6, ' '));
        line.insert(line.end(), art[static_cast<std::size_t>(r)].begin(), art[static_cast<std::size_t>(r)].end());
        line.push_back('\n');
        banner.push_back(line);
    }
    // The caption's marks are written directly as code page 437 bytes, so it must not pass through
    // toCp437. A hex escape reads on through every hex digit, and the space or line end after each
    // one stops it.
    banner.push_back(
        bytesOf(std::string(12, ' ') + "\xFA \xF9 \xC4  --+zem application generator v1.0+--  \xC4 \xF9 \xFA\n"));

    std::ostringstream out;
    out << "// Made by compile_art from " << path << "; edit the art, not this file.\n"
        << "#include \"application/banner_lines.h\"\n\nnamespace zem {\n\nconst std::array<std::string_view, "
           "BannerLineCount> BannerLines = {\n";
    // The length counts the real bytes of the line, not the longer escaped text inside the quotes.
    for (const auto& line : banner) out << "    std::string_view(" << literal(line) << ", " << line.size() << "),\n";
    out << "};\n\n}  // namespace zem\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage gives status 2, here and for an unknown kind, while a failure in the work itself
    // gives 1.
    if (argc != 4) {
        std::fprintf(stderr, "usage: compile_art pictures|banner <source> <output.cpp>\n");
        return 2;
    }
    const std::string mode = argv[1];
    try {
        std::string code;
        if (mode == "pictures") {
            code = compilePictures(argv[2]);
        } else if (mode == "banner") {
            code = compileBanner(argv[2]);
        } else {
            std::fprintf(stderr, "compile_art: unknown kind '%s'\n", argv[1]);
            return 2;
        }
        std::ofstream out(argv[3]);
        out << code;
        // Writing to a stream that could not be opened leaves it failed, so this one test also
        // reports an output path that cannot be created.
        if (!out) throw SourceError(std::string(argv[3]) + ": cannot be written");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "compile_art: %s\n", error.what());
        return 1;
    }
    return 0;
}
