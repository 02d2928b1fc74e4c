// The call-out inventory (docs/callouts.md) as the tests read it, and the public headers'
// virtual methods it must account for.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace callouts {

// One row of the inventory's table.
struct Entry {
    std::string cls;       // the class or listener interface a game derives from
    std::string method;    // the method it overrides
    std::string variant;   // tells apart calls of one method made on different paths; may be empty
    std::string calledBy;  // the library method making the call
    std::vector<std::string> mayDelete;  // victims the game may delete inside the call
    std::vector<std::string> forbidden;  // victims the library refuses with its assertion
    int line = 0;                        // in the inventory file

    // "Class::Method" or "Class::Method (variant)".
    std::string Name() const;
};

struct Inventory {
    std::vector<Entry> entries;
    // Class -> the virtual methods named on its "Not call-outs" line.
    std::map<std::string, std::set<std::string>> notCallouts;
    // Lines that look like rows but do not parse, as "line N: why".
    std::vector<std::string> errors;
};

// The victims a row may name.
const std::set<std::string>& VictimWords();

Inventory LoadInventory(const std::string& path);

// A class or struct declared in a public header.
struct ClassInfo {
    std::string header;                  // relative to the source root
    std::vector<std::string> bases;      // as written, without access words
    std::vector<std::string> virtuals;   // methods declared virtual in it (not destructors), once per name
    // Ways a game hands the class a function of its own: aliases of function types, and
    // static functions that take a function pointer.
    std::vector<std::string> callables;
};

// Every class of every header below root, at any depth.
std::map<std::string, ClassInfo> ScanHeaders(const std::string& root);

// The class and all its bases known to the scan, nearest first.
std::vector<std::string> LineOf(const std::map<std::string, ClassInfo>& classes, const std::string& cls);

}  // namespace callouts
