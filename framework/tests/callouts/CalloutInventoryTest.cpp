// The inventory of call-outs must keep up with the headers: a virtual method a game can
// override, or a new listener method, cannot come in without saying whether the library
// calls it into game code and what the game may delete there.
#include "Inventory.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace callouts;

namespace {

const Inventory& TheInventory() {
    static const Inventory inv = LoadInventory(TYVO_CALLOUTS_DOC);
    return inv;
}

const std::map<std::string, ClassInfo>& TheHeaders() {
    static const std::map<std::string, ClassInfo> classes = ScanHeaders(TYVO_PUBLIC_HEADERS);
    return classes;
}

bool Accounted(const std::string& cls, const std::string& method) {
    for (const std::string& c : LineOf(TheHeaders(), cls)) {
        for (const Entry& e : TheInventory().entries)
            if (e.cls == c && e.method == method) return true;
        const auto it = TheInventory().notCallouts.find(c);
        if (it != TheInventory().notCallouts.end() && it->second.count(method) != 0) return true;
    }
    return false;
}

bool DeclaresVirtual(const std::string& cls, const std::string& method) {
    for (const std::string& c : LineOf(TheHeaders(), cls)) {
        const auto it = TheHeaders().find(c);
        if (it == TheHeaders().end()) continue;
        const auto& v = it->second.virtuals;
        if (std::find(v.begin(), v.end(), method) != v.end()) return true;
    }
    return false;
}

}  // namespace

TEST(CalloutInventory, ReadsCleanly) {
    const Inventory& inv = TheInventory();
    for (const std::string& error : inv.errors) ADD_FAILURE() << TYVO_CALLOUTS_DOC << ": " << error;
    EXPECT_FALSE(inv.entries.empty());
    std::set<std::string> names;
    for (const Entry& e : inv.entries) EXPECT_TRUE(names.insert(e.Name()).second) << e.Name() << " is listed twice";
}

TEST(CalloutInventory, EveryVirtualOfAPublicClassIsAccountedFor) {
    for (const auto& [cls, info] : TheHeaders())
        for (const std::string& method : info.virtuals)
            EXPECT_TRUE(Accounted(cls, method))
                << cls << "::" << method << " (" << info.header
                << ") is neither a row of docs/callouts.md nor on a \"Not call-outs\" line: say whether the "
                   "library calls it into game code and what the game may delete there";
}

TEST(CalloutInventory, EveryListenerInterfaceIsCovered) {
    // The interfaces are found from the headers, so a new one is checked as soon as it exists.
    std::vector<std::string> interfaces;
    for (const auto& [cls, info] : TheHeaders())
        if (std::find(info.bases.begin(), info.bases.end(), "Listener") != info.bases.end()) interfaces.push_back(cls);
    EXPECT_GE(interfaces.size(), 12u) << "the header scan lost the listener interfaces";
    for (const std::string& cls : interfaces) {
        const auto& methods = TheHeaders().at(cls).virtuals;
        EXPECT_FALSE(methods.empty()) << cls << ": the header scan found no method";
        for (const std::string& method : methods)
            EXPECT_TRUE(Accounted(cls, method)) << cls << "::" << method << " has no row in docs/callouts.md";
    }
}

TEST(CalloutInventory, EveryRowAndLineNamesAMethodThatExists) {
    for (const Entry& e : TheInventory().entries)
        EXPECT_TRUE(DeclaresVirtual(e.cls, e.method))
            << "docs/callouts.md line " << e.line << ": " << e.Name() << " is no virtual method of the headers";
    for (const auto& [cls, methods] : TheInventory().notCallouts)
        for (const std::string& method : methods)
            EXPECT_TRUE(DeclaresVirtual(cls, method))
                << "docs/callouts.md, Not call-outs of " << cls << ": " << method << " is no virtual method there";
}
