// The frame-rate text a cast shows on request, counted in half-second windows.
#include "InputFixtures.h"
#include "TextFixtures.h"

#include "stage/CastMemberText.h"

#include <gtest/gtest.h>

using namespace stagetest;

namespace {

class FrameRate : public TextScreenTest {
protected:
    void SetUp() override {
        TextScreenTest::SetUp();
        InputClock::Install();
    }
    CastMemberText* FpsText() {
        for (CastMember* m : *cast->GetCastMembers())
            if (m->GetName() == "fps") return static_cast<CastMemberText*>(m);
        return nullptr;
    }
};

}  // namespace

TEST_F(FrameRate, TextAppearsAndCountsFramesPerHalfSecond) {
    cast->ShowFPS(true, nullptr);  // no font: nothing at all
    EXPECT_EQ(FpsText(), nullptr);

    cast->ShowFPS(true, font.get());
    CastMemberText* text = FpsText();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsVisible());
    EXPECT_EQ(text->GetText(), "FPS: ");
    EXPECT_EQ(text->GetX(), 20);
    EXPECT_EQ(text->GetY(), 10);

    // A frame every 50 ms: the window closes on the first frame more than 500 ms after it
    // opened, the twelfth, and counts its frames twice.
    int reported = 0;
    for (int i = 0; i < 12; ++i) {
        InputClock::Now() += 50;
        int r = cast->Animate(1000 + i * 50, false, 7);
        if (r > 0) reported = r;
    }
    EXPECT_EQ(reported, 24);
    EXPECT_EQ(text->GetText(), "FPS: 24, Ave: 7");

    cast->ShowFPS(false, font.get());
    EXPECT_FALSE(text->IsVisible());
    cast->ShowFPS(true, font.get());
    EXPECT_EQ(FpsText(), text);  // made once
}
