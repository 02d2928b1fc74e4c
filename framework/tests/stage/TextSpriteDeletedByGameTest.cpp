// A text sprite rebuilds its picture when it is given a text or a font, and the rebuilt
// picture takes the sprite's alpha: a change the game hears of (OnAlpha). A game sprite
// that goes away right there (its level ending, say) must leave the command that was
// rebuilding it touching nothing of it afterwards. Each row runs in a process of its own:
// a use of the freed sprite ends it with the sanitizer's report.
#include "TextFixtures.h"
#include "support/TestSupport.h"

#include "stage/CastMemberProgress.h"
#include "stage/CastMemberTextImage.h"

#include <functional>
#include <string>

using namespace stagetest;
using tyvo::test::ChildResult;
using tyvo::test::RunInChild;

namespace {

Color kWhite(255, 255, 255, 255);
Color kGreen(0, 255, 0, 255);

// Counts the alpha changes it hears of; once armed, the next one deletes the sprite.
template <class Sprite>
class LeavesOnAlpha : public Sprite {
public:
    using Sprite::Sprite;
    void OnAlpha(int alpha) override {
        Sprite::OnAlpha(alpha);
        ++heard;
        if (armed) delete this;
    }
    bool armed = false;
    static inline int heard = 0;
};

using GameProgress = LeavesOnAlpha<CastMemberProgress>;
using GameTextImage = LeavesOnAlpha<CastMemberTextImage>;

class TextSpriteDeletedByGame : public TextScreenTest {};

TEST_F(TextSpriteDeletedByGame, CommandStopsWhereTheSpriteWentAway) {
    struct Row {
        const char* what;
        std::function<void(Cast*, Font*)> play;
    };
    const Row rows[] = {
        {"a progress bar given a label",
         [](Cast* cast, Font* font) {
             auto* p = new GameProgress(cast, font, kWhite, kGreen, 200, 20, 10, 10, 5);
             p->armed = true;
             p->SetText(std::string("Loading"));
         }},
        {"a progress bar painting a label of a new colour",
         [](Cast* cast, Font* font) {
             auto* p = new GameProgress(cast, font, kWhite, kGreen, 200, 20, 10, 10, 5);
             p->SetText(std::string("Loading"));
             Color red(255, 0, 0, 255);
             p->SetTextColor(red);  // the label is built again at the next paint
             p->armed = true;
             p->Paint(cast->GetAnimationManager()->GetPaintCanvas(), nullptr);
         }},
        {"a text picture set up again",
         [](Cast* cast, Font* font) {
             auto* t = new GameTextImage(cast, "before", font, kWhite, 10, 10, 5, 0, 0);
             t->armed = true;
             t->Init("after", font, kWhite, 0, 0);
         }},
        {"a text picture given a font",
         [](Cast* cast, Font* font) {
             auto* t = new GameTextImage(cast, "words", font, kWhite, 10, 10, 5, 0, 0);
             t->armed = true;
             t->SetFont(font);
         }},
    };
    for (const Row& row : rows) {
        const ChildResult r = RunInChild([&] {
            const int before = GameProgress::heard + GameTextImage::heard;
            row.play(cast, font.get());
            // The game really heard of the change, and the frames after it go on.
            if (GameProgress::heard + GameTextImage::heard == before) _exit(3);
            Frame(20);
            Frame(40);
        });
        EXPECT_TRUE(r.exited && r.status == 0) << row.what << ": status " << r.status << "\n" << r.err;
    }
}

}  // namespace
