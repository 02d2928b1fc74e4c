// The library's own assertion stays on whatever the build type: this file is compiled as
// a release build would compile it.
#define NDEBUG 1

#include "foundation/Debug.h"
#include "stage/CastMemberText.h"
#include "stage/CastMemberTooltip.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <regex>
#include <string>

using namespace tyvo::test;

namespace {

// regex_match must cover the whole text, so extra output before or after the message fails the
// match too.
bool Matches(const std::string& text, const std::string& pattern) { return std::regex_match(text, std::regex(pattern)); }

}  // namespace

TEST(Assertion, FailureReportsFileLineAndExpressionThenAborts) {
    // The assertion must stay exactly two lines below this one, or the expected line number no
    // longer fits.
    const unsigned line = __LINE__ + 2;
    ChildResult r = RunInChild([] {
        TYVO_ASSERT(1 + 1 == 3);
        std::_Exit(0);  // not reached
    });
    // Had the assertion returned, _Exit(0) would make this a normal exit; for a child ended by a
    // signal, status holds the signal's number.
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.status, SIGABRT);
    EXPECT_EQ(r.err, "framework/tests/foundation/AssertionTest.cpp:" + std::to_string(line) +
                         ": failed assertion `1 + 1 == 3'\n");
}

TEST(Assertion, HoldingConditionIsSilent) {
    ChildResult r = RunInChild([] {
        int calls = 0;
        // An assertion compiled out would leave calls at 0 and a double evaluation would make it
        // 2; either way the child exits with 3, not 0.
        TYVO_ASSERT(++calls == 1);  // evaluated exactly once
        if (calls != 1) std::_Exit(3);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// The library's own invariants report through it, under the names their sources use.
TEST(Assertion, LibraryInvariantsReportInTheSameForm) {
    struct Case {
        const char* what;
        std::function<void()> body;
        const char* pattern;
    };
    // Line numbers are matched as [0-9]+ so that edits to the library sources don't break the
    // cases, while file and expression must match exactly; the parentheses of size() are escaped
    // because they would otherwise form a group.
    const Case cases[] = {
        {"text sprite without font", [] { CastMemberText t; t.SetFont(nullptr); },
         "framework/src/stage/CastMemberText\\.cpp:[0-9]+: failed assertion `font'\n"},
        {"tooltip line out of range", [] { CastMemberTooltip t; t.SetTextLine("x", 5); },
         "framework/src/stage/CastMemberTooltip\\.cpp:[0-9]+: failed assertion "
         "`lineNum >= 0 && lineNum < _textLines.size\\(\\)'\n"},
        {"tooltip without lines", [] { CastMemberTooltip t; t.SetTextLinesCount(0); },
         "framework/src/stage/CastMemberTooltip\\.cpp:[0-9]+: failed assertion `newNum > 0'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChildResult r = RunInChild(c.body);
        EXPECT_FALSE(r.exited);
        EXPECT_EQ(r.status, SIGABRT);
        EXPECT_TRUE(Matches(r.err, c.pattern)) << r.err;
    }
}
