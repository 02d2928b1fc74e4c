// The key lookup observer: one report per key the caller asks for, with whether it was
// found, and none for the lookups a value's expansion or the fallbacks make on the way.
#include "support/TestSupport.h"

#include "foundation/ConfigFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Record is installed as a plain function and cannot capture, so it reaches the test's local
// vector through this pointer. While it is null, reports are dropped.
std::vector<std::string>* g_reports = nullptr;

// Flattens one report into a line to compare: file "cfg/a.cfg", section "s", key "absent", not
// found but required gives "cfg/a.cfg [s]absent missing required".
void Record(const std::string& file, const std::string& section, const std::string& key, bool found,
            bool required) {
    if (g_reports != nullptr)
        g_reports->push_back(file + " [" + section + "]" + key + (found ? " found" : " missing") +
                             (required ? " required" : ""));
}

}  // namespace

TEST(ConfigKeyObserver, ReportsEachOutermostLookupOnceWithItsOutcome) {
    tyvo::test::WriteFile("cfg/globals.cfg", "[globals]\nshared=7\n[Defines]\nSIZE=12\n");
    tyvo::test::WriteFile("cfg/strings.cfg", "[text]\nhello=Hello\n");
    tyvo::test::WriteFile("cfg/a.cfg", "[s]\nsize=<SIZE>\ngreeting=(hello)\ncol=1,2,3\npos=4,5\n");
    ConfigFile::LoadGlobals();
    ConfigFile::SetFastFailure(false);
    std::vector<std::string> reports;
    g_reports = &reports;
    // The setter returns the observer it replaces: null here, Record when it is removed below.
    EXPECT_EQ(ConfigFile::SetKeyLookupObserver(Record), nullptr);
    {
        ConfigFile a("cfg/a.cfg");
        reports.clear();  // the constructor's own lookups ([soundvolume] base)
        struct Case {
            std::function<void()> lookup;
            std::string report;
        } cases[] = {
            {[&] { EXPECT_EQ(a.Value("s", "size", 0.0).Text(), "12"); }, "cfg/a.cfg [s]size found"},
            {[&] { EXPECT_EQ(a.Value("s", "greeting", "").Text(), "Hello"); }, "cfg/a.cfg [s]greeting found"},
            {[&] { EXPECT_EQ(a.Value("s", "shared", "").Text(), "7"); }, "cfg/a.cfg [s]shared found"},
            {[&] { a.Value("s", "absent", "x"); }, "cfg/a.cfg [s]absent missing"},
            {[&] { EXPECT_EQ(a.Value("s", "absent", "NoDefault").Text(), "0"); }, "cfg/a.cfg [s]absent missing required"},
            {[&] { a.Value("s", "col", "NoDefault"); }, "cfg/a.cfg [s]col found required"},
            {[&] { a.Find("s", "absent"); }, "cfg/a.cfg [s]absent missing"},
            {[&] { a.ValueAsColor("s", "col", Color()); }, "cfg/a.cfg [s]col found"},
            {[&] { a.ValueAsPoint("s", "pos", FrPoint(0, 0)); }, "cfg/a.cfg [s]pos found"},
            {[&] { a.ValueAsDimension("s", "nodim", Dimension(0, 0)); }, "cfg/a.cfg [s]nodim missing"},
            {[&] { EXPECT_TRUE(a.ValueExists("s", "col")); }, "cfg/a.cfg [s]col found"},
            {[&] { a.DefinedValue("SIZE"); }, "cfg/a.cfg [Defines]SIZE found"},
            {[&] { ConfigFile::GetString("hello"); }, "cfg/strings.cfg [text]hello found"},
        };
        for (const Case& c : cases) {
            reports.clear();
            c.lookup();
            // Stops here on a wrong count, since reports[0] does not exist when nothing was
            // reported.
            ASSERT_EQ(reports.size(), 1u) << c.report;
            EXPECT_EQ(reports[0], c.report);
        }
    }
    EXPECT_EQ(ConfigFile::SetKeyLookupObserver(nullptr), &Record);
    reports.clear();
    // g_reports still points at the vector, so an empty one proves that Record was not called, by
    // this constructor either.
    ConfigFile b("cfg/a.cfg");
    b.Value("s", "size", 0.0);
    EXPECT_TRUE(reports.empty()) << "no observer, no report";
    // The vector ends with this test, so the pointer must not outlive it.
    g_reports = nullptr;
    ConfigFile::DeleteGlobalConfigs();
}
