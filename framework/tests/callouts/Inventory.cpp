/*
 * Turns two text sources into data that can be compared: a Markdown table of call-outs, and the
 * class declarations found in a tree of headers. The table is read line by line, and rows that do
 * not fit are reported in the result instead of stopping the read. The headers are read with
 * regular expressions and a brace count, not a real C++ parser, so comments and literals are
 * blanked first to keep stray braces out of the count. The resulting class map is then what the
 * walk from a class to its bases works on.
 */
#include "Inventory.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace callouts {

namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Empty items and a lone dash are dropped, so "self, , cast" gives two words and a cell holding
// just a dash gives an empty list.
std::vector<std::string> SplitList(const std::string& cell) {
    std::vector<std::string> out;
    std::stringstream in(cell);
    std::string word;
    while (std::getline(in, word, ',')) {
        word = Trim(word);
        if (!word.empty() && word != "—") out.push_back(word);
    }
    return out;
}

// A cell is the text between two neighbouring pipes: "| a | b |" gives "a" and "b". Text after the
// last pipe is not a cell, so a row without its closing pipe comes out one cell short.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::string::size_type start = line.find('|');
    while (start != std::string::npos) {
        const auto next = line.find('|', start + 1);
        if (next == std::string::npos) break;
        cells.push_back(Trim(line.substr(start + 1, next - start - 1)));
        start = next;
    }
    return cells;
}

// Each comment or literal leaves a small placeholder behind, so the words on either side of it do
// not run together.
std::string WithoutComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n') ++i;
            // The inner loop stops on the newline and the outer step then skips it, so it is put
            // back here.
            out += '\n';
        } else if (text.compare(i, 2, "/*") == 0) {
            const auto end = text.find("*/", i + 2);
            // Lands on the closing slash, which the loop's own step passes; an unclosed comment
            // swallows the rest of the text.
            i = end == std::string::npos ? text.size() : end + 1;
            out += ' ';
        } else if (text[i] == '"') {  // a string literal may hold braces
            ++i;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            out += "\"\"";
        } else if (text[i] == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])))) {
            // a character literal ('"' or '{' must not open anything); a quote after a digit
            // separates digits
            ++i;
            while (i < text.size() && text[i] != '\'') i += text[i] == '\\' ? 2 : 1;
            out += "' '";
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string Entry::Name() const { return cls + "::" + method + (variant.empty() ? "" : " (" + variant + ")"); }

const std::set<std::string>& VictimWords() {
    static const std::set<std::string> words{"self", "cast", "screen", "dialog", "listener", "other", "app"};
    return words;
}

// An unreadable file gives one error and no entries. A row of the wrong shape is reported and
// skipped, while one with no caller or an unknown victim is reported but still kept as an entry.
Inventory LoadInventory(const std::string& path) {
    Inventory inv;
    std::ifstream in(path);
    if (!in) {
        inv.errors.push_back("cannot read " + path);
        return inv;
    }
    static const std::regex name(R"(^`(\w+)::(\w+)`(?:\s*\(([^)]*)\))?$)");
    static const std::regex notLine(R"(^Not call-outs:\s*(\w+):(.*)$)");
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (std::regex_match(line, m, notLine)) {
            for (const std::string& method : SplitList(m[2])) inv.notCallouts[m[1]].insert(method);
            continue;
        }
        // The opening backtick is what marks a row, which passes over the table's heading and
        // separator lines; a row spaced differently is ignored without an error.
        if (line.rfind("| `", 0) != 0) continue;
        const std::vector<std::string> cells = Cells(line);
        const std::string where = "line " + std::to_string(n) + ": ";
        if (cells.size() != 4) {
            inv.errors.push_back(where + "a row has four columns");
            continue;
        }
        if (!std::regex_match(cells[0], m, name)) {
            inv.errors.push_back(where + "the call-out is not `Class::Method` (variant): " + cells[0]);
            continue;
        }
        Entry e;
        e.cls = m[1];
        e.method = m[2];
        // Without parentheses the group is unmatched and converts to an empty string, which Name()
        // leaves out.
        e.variant = m[3];
        e.calledBy = cells[1];
        e.mayDelete = SplitList(cells[2]);
        e.forbidden = SplitList(cells[3]);
        e.line = n;
        if (e.calledBy.empty() || e.calledBy == "—") inv.errors.push_back(where + e.Name() + " names no caller");
        for (const auto* list : {&e.mayDelete, &e.forbidden})
            for (const std::string& v : *list)
                if (VictimWords().count(v) == 0) inv.errors.push_back(where + e.Name() + ": unknown victim '" + v + "'");
        inv.entries.push_back(e);
    }
    return inv;
}

// Classes are keyed by their bare name, so two of the same name in different headers or namespaces
// share one record: their bases and methods add up, and the header kept is the last one read.
std::map<std::string, ClassInfo> ScanHeaders(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<fs::path> headers;
    for (const auto& file : fs::recursive_directory_iterator(root))
        if (file.is_regular_file() && file.path().extension() == ".h") headers.push_back(file.path());
    // Directory iteration has no set order; sorting makes the merged result the same on each run.
    std::sort(headers.begin(), headers.end());
    // A class head with its bases (after attributes such as [[nodiscard]] and export macros
    // such as TYVO_API), a brace, "virtual ... name(", an alias of a function type, or a
    // static function taking a function pointer (the setter of a game's function).
    static const std::regex token(
        R"(\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*|alignas\s*\([^)]*\)\s*)*(?:[A-Z][A-Z0-9_]*\s+)*(\w+)\s*)"
        R"((?:final\s*)?(:[^{;]*)?\{|\{|\}|\bvirtual\b([^;{(]*)\(|)"
        R"(\busing\s+(\w+)\s*=\s*(?:std::function\s*<|[^;{]*\(\s*\*\s*\)\s*\()|)"
        R"(\bstatic\s+[^;{}()]*?\b(\w+)\s*\([^;{)]*\(\s*\*)");
    static const std::regex lastName(R"((~?)(\w+)\s*$)");
    std::map<std::string, ClassInfo> classes;
    for (const fs::path& header : headers) {
        std::ifstream in(header);
        std::stringstream all;
        all << in.rdbuf();
        const std::string text = WithoutComments(all.str());
        const std::string rel = fs::relative(header, root).generic_string();
        int depth = 0;
        std::vector<std::pair<int, std::string>> open;  // depth of each class body, innermost last
        for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            if (m[1].matched) {
                // The class-head pattern has already consumed the opening brace, so it is counted
                // here.
                ++depth;
                open.emplace_back(depth, m[1]);
                ClassInfo& info = classes[m[1]];
                info.header = rel;
                if (m[2].matched) {
                    std::stringstream bases(m[2].str().substr(1));
                    std::string base;
                    while (std::getline(bases, base, ',')) {
                        std::smatch w;
                        const std::string b = Trim(base);
                        // Keeping the last word drops access words and namespaces: "public
                        // stage::Cast" becomes "Cast".
                        if (std::regex_search(b, w, lastName)) info.bases.push_back(w[2]);
                    }
                }
            } else if (m[0] == "{") {
                ++depth;
            } else if (m[0] == "}") {
                // Only the brace at the class's own depth closes it. In "struct A { void f() { }
                // };" A opens at depth 1, the function's braces go to 2 and back, and the last
                // brace pops A.
                if (!open.empty() && open.back().first == depth) open.pop_back();
                --depth;
            } else if (m[4].matched || m[5].matched) {
                // An alias or function outside any class body has no class to belong to.
                if (open.empty()) continue;
                std::vector<std::string>& c = classes[open.back().second].callables;
                const std::string name = m[4].matched ? m[4].str() : m[5].str();
                if (std::find(c.begin(), c.end(), name) == c.end()) c.push_back(name);
            } else if (!open.empty()) {
                std::smatch w;
                const std::string head = m[3];
                if (!std::regex_search(head, w, lastName) || w[1].length() > 0) continue;  // a destructor
                std::vector<std::string>& v = classes[open.back().second].virtuals;
                if (std::find(v.begin(), v.end(), w[2].str()) == v.end()) v.push_back(w[2]);
            }
        }
    }
    return classes;
}

// The list is both result and work queue: bases are appended while the index moves along it,
// giving breadth-first order. With D deriving from B and C, and B from A, the line is D, B, C, A.
// The duplicate check lists a shared base once and keeps the loop finite. Indexing is needed
// because appending may invalidate iterators.
std::vector<std::string> LineOf(const std::map<std::string, ClassInfo>& classes, const std::string& cls) {
    std::vector<std::string> line{cls};
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto it = classes.find(line[i]);
        // A name the scan did not find stays in the line but leads no further.
        if (it == classes.end()) continue;
        for (const std::string& base : it->second.bases)
            if (std::find(line.begin(), line.end(), base) == line.end()) line.push_back(base);
    }
    return line;
}

}  // namespace callouts
