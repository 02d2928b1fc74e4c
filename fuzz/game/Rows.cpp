#include "game/Rows.h"

#include "game/Counters.h"
#include "game/Process.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace gamefuzz {

namespace {

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    const size_t e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// "`Class::Method` (what)" -> "Class::Method (what)".
std::string RowKey(const std::string& cell) {
    const size_t a = cell.find('`');
    const size_t b = cell.find('`', a + 1);
    if (a == std::string::npos || b == std::string::npos) return std::string();
    std::string key = cell.substr(a + 1, b - a - 1);
    const std::string rest = Trim(cell.substr(b + 1));
    if (rest.size() > 2 && rest.front() == '(' && rest.back() == ')') key += " " + rest;
    return key;
}

// Whether each row of the table was reached (see Reach below).
std::map<std::string, bool>& ReachedRows() {
    static auto* reached = new std::map<std::string, bool>;
    return *reached;
}

std::mutex g_reachedLock;
std::set<std::string>& Reached() {
    static auto* reached = new std::set<std::string>;
    return *reached;
}

}  // namespace

// Never destroyed: the report is written from an exit handler.
std::map<std::string, Row>& Rows() {
    static auto* rows = new std::map<std::string, Row>;
    return *rows;
}

void LoadRows() {
    std::ifstream in(std::string(TYVO_SOURCE_DIR) + "/docs/callouts.md");
    if (!in) {
        std::fprintf(stderr, "game_fuzz: cannot read %s/docs/callouts.md: every deletion is forbidden\n",
                     TYVO_SOURCE_DIR);
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line.substr(1));
        for (std::string cell; std::getline(ss, cell, '|');) cells.push_back(Trim(cell));
        if (cells.size() < 3) continue;
        const std::string key = RowKey(cells[0]);
        if (key.empty()) continue;
        Row row;
        std::stringstream may(cells[2]);
        for (std::string v; std::getline(may, v, ',');)
            for (int k = 0; k < kVictims; ++k)
                if (Trim(v) == kVictimNames[k]) row.may[k] = true;
        Rows()[key] = row;
        ReachedRows()[key] = false;
    }
}

// The rows the inputs reached (hooks on loading threads included): a mark on each row of the
// table, made without allocating, so that an input reaching a row first leaves as much
// memory as it found and is not run again for the leak check; hooks that are no row by name.
// While the process warms up (see LLVMFuzzerInitialize) nothing is reached: the report is
// the inputs' alone.
std::atomic<bool> g_warmingUp{false};
void Reach(const std::string& row) {
    if (g_warmingUp) return;
    std::lock_guard<std::mutex> lock(g_reachedLock);
    const auto it = ReachedRows().find(row);
    if (it != ReachedRows().end())
        it->second = true;
    else
        Reached().insert(row);
}

void WriteRowsReport() {
    const char* path = std::getenv("TYVO_GAME_FUZZ_ROWS");
    if (path == nullptr || *path == '\0') return;
    std::lock_guard<std::mutex> lock(g_reachedLock);
    std::ofstream out(path);
    int reached = 0;
    for (const auto& [key, row] : Rows()) {
        const bool hit = ReachedRows()[key];
        reached += hit ? 1 : 0;
        out << (hit ? "reached     " : "not reached ") << key << "\n";
    }
    for (const std::string& key : Reached())
        if (Rows().count(key) == 0) out << "not a row   " << key << "\n";
    WritePairsReport(out);
    out << reached << " of " << Rows().size() << " rows reached\n";
}

size_t RowSlot(const std::string& row) {
    uint32_t h = 2166136261u;  // FNV-1a: the same slot in every process of a run
    for (unsigned char ch : row) h = (h ^ ch) * 16777619u;
    return h % kRowSlots;
}

size_t NestedSlot(size_t slot) {
    // A fixed scramble of the row's slot, the same in every process of a run.
    return ((static_cast<uint32_t>(slot) + 1u) * 2654435761u >> 20) % kRowSlots;
}

size_t InsideSlot(size_t slot, StepKind kind) {
    // Another fixed scramble, apart from the nested one's.
    return ((static_cast<uint32_t>(slot) * 4u + static_cast<uint32_t>(kind)) * 2246822519u >> 20) % kRowSlots;
}

constexpr size_t kLiteralRows = 1024;  // a few hundred names at most
LiteralRow g_literalRows[kLiteralRows];

const LiteralRow* FindLiteralRow(const char* row) {
    if (g_warmingUp) return nullptr;  // the row is not reached yet
    size_t i = (reinterpret_cast<uintptr_t>(row) >> 3) % kLiteralRows;
    for (size_t n = 0; n < kLiteralRows; ++n, i = (i + 1) % kLiteralRows) {
        LiteralRow& r = g_literalRows[i];
        if (r.name == row) return &r;
        if (r.name != nullptr) continue;
        const std::string name(row);
        Reach(name);  // once: the mark stays for the process
        r.slot = RowSlot(name);
        r.name = row;
        return &r;
    }
    return nullptr;
}

}  // namespace gamefuzz
