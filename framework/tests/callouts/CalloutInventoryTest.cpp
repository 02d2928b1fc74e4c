// The inventory of call-outs must keep up with the headers: a virtual method a game can
// override, or a new listener method, cannot come in without saying whether the library
// calls it into game code and what the game may delete there.
#include "Inventory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace callouts;

namespace {

// Read once, on the first call, and kept for the rest of the program; the tests below share this
// one copy and cannot change it.
const Inventory& TheInventory() {
    static const Inventory inv = LoadInventory(TYVO_CALLOUTS_DOC);
    return inv;
}

const std::map<std::string, ClassInfo>& TheHeaders() {
    static const std::map<std::string, ClassInfo> classes = ScanHeaders(TYVO_PUBLIC_HEADERS);
    return classes;
}

// LineOf gives the class names that may answer for cls, so a row written for one of them covers
// the method for cls as well. A "Not call-outs" entry counts the same as a row.
bool Accounted(const std::string& cls, const std::string& method) {
    for (const std::string& c : LineOf(TheHeaders(), cls)) {
        for (const Entry& e : TheInventory().entries)
            if (e.cls == c && e.method == method) return true;
        const auto it = TheInventory().notCallouts.find(c);
        if (it != TheInventory().notCallouts.end() && it->second.count(method) != 0) return true;
    }
    return false;
}

// Looks along the same line of classes as Accounted, so a row may name a method that cls itself
// does not declare. A name the scan does not know is passed over instead of ending the search.
bool DeclaresVirtual(const std::string& cls, const std::string& method) {
    for (const std::string& c : LineOf(TheHeaders(), cls)) {
        const auto it = TheHeaders().find(c);
        if (it == TheHeaders().end()) continue;
        const auto& v = it->second.virtuals;
        if (std::find(v.begin(), v.end(), method) != v.end()) return true;
    }
    return false;
}

// A row may name a function the game hands the library instead of a virtual method.
bool DeclaresCallable(const std::string& cls, const std::string& name) {
    // Unlike DeclaresVirtual, this looks at the named class alone and does not follow LineOf.
    const auto it = TheHeaders().find(cls);
    if (it == TheHeaders().end()) return false;
    const auto& c = it->second.callables;
    return std::find(c.begin(), c.end(), name) != c.end();
}

}  // namespace

TEST(CalloutInventory, ReadsCleanly) {
    const Inventory& inv = TheInventory();
    for (const std::string& error : inv.errors) ADD_FAILURE() << TYVO_CALLOUTS_DOC << ": " << error;
    EXPECT_FALSE(inv.entries.empty());
    std::set<std::string> names;
    // insert returns false in second when the name is already in the set, so a repeated row fails
    // here with its name.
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
    // Only a class that names Listener directly among its bases is picked up; one that derives
    // from another listener interface is not in this list.
    for (const auto& [cls, info] : TheHeaders())
        if (std::find(info.bases.begin(), info.bases.end(), "Listener") != info.bases.end()) interfaces.push_back(cls);
    // Without a floor, a scan that found no interfaces would leave the loop below empty and the
    // test would pass having checked nothing.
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
        EXPECT_TRUE(DeclaresVirtual(e.cls, e.method) || DeclaresCallable(e.cls, e.method))
            << "docs/callouts.md line " << e.line << ": " << e.Name()
            << " is no virtual method of the headers, nor a function a game hands the class";
    // DeclaresCallable is not asked here: a "Not call-outs" line may name virtual methods only,
    // while a row may also name a handed-over function.
    for (const auto& [cls, methods] : TheInventory().notCallouts)
        for (const std::string& method : methods)
            EXPECT_TRUE(DeclaresVirtual(cls, method))
                << "docs/callouts.md, Not call-outs of " << cls << ": " << method << " is no virtual method there";
}

// The scan must see every way a class head is written, or a class slips past the
// inventory unread.
TEST(CalloutInventory, TheHeaderScanSeesEveryClassHead) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's directory,
    // and remove_all clears what an earlier run with the same id left.
    const fs::path root = fs::temp_directory_path() / ("callout-scan-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "top" / "deeper" / "deepest");
    const auto write = [&](const fs::path& file, const std::string& text) {
        std::ofstream out(root / file);
        out << text;
    };
    write("top/Exported.h", "#define TYVO_API\nclass TYVO_API Exported { public: virtual void Hook(); };\n");
    write("top/Checked.h", "class [[nodiscard]] Checked : public Exported { virtual bool Answer(); };\n");
    // A quote and an opening brace as character literals: taken for the start of a string or of a
    // block, they would hide AfterQuote from the scan.
    write("top/Quote.h",
          "inline char Quote() { return '\"'; }\n"
          "inline char Brace() { return '{'; }\n"
          "class AfterQuote { virtual void Later(); };\n");
    write("top/deeper/deepest/Deep.h",
          "struct Deep {\n"
          "    virtual void Down(int x);\n"
          "    using Exchange = std::function<int(int)>;\n"
          "    using Source = unsigned (*)();\n"
          "    static void SetSource(unsigned (*source)());\n"
          "};\n");
    const std::map<std::string, ClassInfo> classes = ScanHeaders(root.string());
    // Removed before the checks, because a failing ASSERT_NE leaves the test at once and would
    // leave the directory behind.
    fs::remove_all(root);
    const struct {
        const char* cls;
        const char* method;
    } expected[] = {{"Exported", "Hook"}, {"Checked", "Answer"}, {"AfterQuote", "Later"}, {"Deep", "Down"}};
    for (const auto& e : expected) {
        const auto it = classes.find(e.cls);
        ASSERT_NE(it, classes.end()) << "the scan missed class " << e.cls;
        // The whole list is compared, so a method the scan invents fails as surely as one it
        // loses.
        EXPECT_EQ(it->second.virtuals, std::vector<std::string>{e.method}) << e.cls;
    }
    EXPECT_EQ(classes.at("Checked").bases, std::vector<std::string>{"Exported"});
    // The order counts too: the names must come out as they stand in the header.
    EXPECT_EQ(classes.at("Deep").callables, (std::vector<std::string>{"Exchange", "Source", "SetSource"}));
}
