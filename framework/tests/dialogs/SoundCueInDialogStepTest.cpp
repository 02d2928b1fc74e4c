// A sound's end cue that comes inside the play of another sound. Taking a free channel
// hands the cue still due on it to its listener at once, so the game's listener runs in
// the middle of whatever played the new sound: here a layout dialog's animation control,
// in the dialog's walk over its controls. The game answers the cue with commands on that
// dialog (more controls, none at all, no dialog), and the walk goes on over what is left.
#include "DialogFixtures.h"

#include "app/Framework.h"
#include "dialogs/CastMemberDialogResizable.h"
#include "dialogs/Control.h"
#include "foundation/ConfigFile.h"
#include "media/Channel.h"
#include "media/Sound.h"
#include "stage/Cast.h"
#include "stage/CueListener.h"
#include "support/TestSupport.h"

#include <functional>
#include <map>
#include <memory>

using namespace dialogtest;

namespace {

class Resizable : public CastMemberDialogResizable {
public:
    using CastMemberDialogResizable::CastMemberDialogResizable;
    const std::vector<Control*>& Controls() { return _controls; }
};

// The game's voice-over listener: what it does when the voice has ended.
class VoiceListener : public CueListener {
public:
    void Cue(CastMember*, int kind, std::string name) override {
        heard.push_back(std::to_string(kind) + " " + name);
        if (onCue) onCue();
    }
    std::vector<std::string> heard;
    std::function<void()> onCue;
};

class SoundCueInDialogStep : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        app = std::make_unique<Framework>();
        app->fontNormal = font.get();
        Sheet("tile32.bmp", 32, 1, {Color(40, 80, 120, 255)});
        Sheet("strip.bmp", 10, 4, {kNormal, kPressed, kHover, kInactive});
        Sheet("btn.bmp", 40, 4, {kNormal, kPressed, kHover, kInactive});
        // No audio device: a sound that cannot play leaves its channel idle with its cue
        // due, as a voice that has just ended does, and the ding takes that channel.
        ASSERT_TRUE(Channel::Allocate(1));
        sounds["ding"] = new Sound("ding.wav", true);
        Sound::RegisterSounds(sounds);
    }
    void TearDown() override {
        DialogTest::TearDown();
        Sound::UnRegisterSounds(sounds);
        for (auto& entry : sounds) delete entry.second;
        Channel::Allocate(0);
        Sound::DeleteGlobals();
        Channel::DeleteGlobals();
        app->fontNormal = nullptr;
        app.reset();
    }
    static void Sheet(const std::string& path, int size, int cols, const std::vector<Color>& colours) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, size * cols, size, 32, 0x00FF0000, 0x0000FF00,
                                              0x000000FF, 0);
        for (int c = 0; c < cols; ++c) {
            const Color& k = colours[static_cast<size_t>(c)];
            SDL_Rect rect{static_cast<Sint16>(c * size), 0, static_cast<Uint16>(size), static_cast<Uint16>(size)};
            SDL_FillRect(s, &rect, SDL_MapRGB(s->format, k.GetR(), k.GetG(), k.GetB()));
        }
        SDL_SaveBMP(s, path.c_str());
        SDL_FreeSurface(s);
    }
    // The voice ends with its cue still due on the only channel.
    void VoiceEnded() {
        Sound voice("voice.wav", false);
        ASSERT_FALSE(Channel::GetChannel(0)->Play(&voice, 0, -1, &voiceListener, "voice", -1, 1));
    }
    std::unique_ptr<Framework> app;
    std::map<std::string, Sound*> sounds;
    VoiceListener voiceListener;
    RecordingListener listener;
};

}  // namespace

// The dialog's animation control plays its ding on its second step. The layout holds two
// controls, the animation first, so a third one added then moves the list the dialog is
// walking from under its next step.
TEST_F(SoundCueInDialogStep, TheGameChangesTheDialogFromTheCue) {
    const std::string layout =
        "[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=anim\nb=bg\n"
        "[bg]\ntype=background\nimg=tile32.bmp\nheaderheight=0\n"
        "[anim]\ntype=animation\nimg=strip.bmp\nframes=4\nspeed=100\nloops=3\nsound=ding\nid=40\npos=10,10\n"
        "[more]\na=next\nb=again\n"
        "[next]\ntype=button\nimg=btn.bmp\nid=12\npos=40,40\n"
        "[again]\ntype=animation\nimg=strip.bmp\nframes=4\nspeed=100\nloops=1\nsound=none\nid=41\npos=60,10\n";
    tyvo::test::WriteFile("cfg/dtest.cfg", layout);
    ConfigFile cfg("cfg/dtest.cfg", false, true, false, false);
    struct Case {
        const char* label;
        std::function<void(Resizable*&)> answer;  // what the game does in the voice's cue
        bool dialogLives;
        size_t controls;   // the dialog's controls afterwards
        bool nextButton;   // the added button's item is there
    };
    const std::vector<Case> cases = {
        {"adds the next controls", [&](Resizable*& d) { d->AddControlsFromConfig(&cfg, "more"); }, true, 4, true},
        {"adds them twice", [&](Resizable*& d) {
             d->AddControlsFromConfig(&cfg, "more");
             d->AddControlsFromConfig(&cfg, "more");
         }, true, 6, true},
        {"clears the dialog", [](Resizable*& d) { d->Clear(); }, true, 0, false},
        {"clears it and adds the next controls", [&](Resizable*& d) {
             d->Clear();
             d->AddControlsFromConfig(&cfg, "more");
         }, true, 2, true},
        {"deletes the dialog", [](Resizable*& d) {
             delete d;
             d = nullptr;
         }, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        voiceListener.heard.clear();
        auto* d = new Resizable(&cfg, cast, 7, nullptr, &listener);
        d->Init(&cfg, "dialog");
        ASSERT_TRUE(d->IsBuilt());
        ASSERT_EQ(d->Controls().size(), 2u);
        ASSERT_EQ(d->Controls().capacity(), 2u) << "the next control moves the list";
        Resizable* alive = d;
        voiceListener.onCue = [&] { c.answer(alive); };
        ASSERT_NO_FATAL_FAILURE(VoiceEnded());
        const unsigned int t0 = d->GetCurTime();
        alive->Animate(t0);  // the first frame
        ASSERT_TRUE(voiceListener.heard.empty());
        alive->Animate(t0 + 100);  // the ding: the voice's cue comes inside it
        EXPECT_EQ(voiceListener.heard, std::vector<std::string>{"11 voice"});
        if (!c.dialogLives) {
            EXPECT_EQ(alive, nullptr);
            continue;
        }
        ASSERT_NE(alive, nullptr);
        EXPECT_EQ(alive->Controls().size(), c.controls);
        EXPECT_EQ(alive->GetItemByID(12) != nullptr, c.nextButton);
        // The dialog goes on stepping what it has now.
        for (unsigned int t = t0 + 200; t <= t0 + 1000; t += 100) alive->Animate(t);
        if (DialogItem* again = alive->GetItemByID(41)) {
            EXPECT_EQ(again->GetFrame(), 0) << "its one pass is over";
        }
        EXPECT_EQ(voiceListener.heard.size(), 1u) << "the cue came once";
        delete alive;
    }
}

// The game removes the item an animation control shows (RemoveElementFromItems): the
// control is left without an item, and the dialog's later frames neither step nor paint
// the deleted one.
TEST_F(SoundCueInDialogStep, AControlsItemRemovedLeavesTheControlWithoutIt) {
    const std::string layout =
        "[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=anim\nb=bg\n"
        "[bg]\ntype=background\nimg=tile32.bmp\nheaderheight=0\n"
        "[anim]\ntype=animation\nimg=strip.bmp\nframes=4\nspeed=100\nloops=3\nsound=none\nid=40\npos=10,10\n";
    tyvo::test::WriteFile("cfg/dtest.cfg", layout);
    ConfigFile cfg("cfg/dtest.cfg", false, true, false, false);
    auto* d = new Resizable(&cfg, cast, 7, nullptr, &listener);
    d->Init(&cfg, "dialog");
    ASSERT_TRUE(d->IsBuilt());
    DialogItem* shown = d->GetItemByID(40);
    ASSERT_NE(shown, nullptr);
    Control* anim = nullptr;
    for (Control* control : d->Controls())
        if (control->GetItem() == shown) anim = control;
    ASSERT_NE(anim, nullptr);
    const unsigned int t0 = d->GetCurTime();
    d->Animate(t0);
    d->RemoveElementFromItems(shown);
    EXPECT_EQ(d->GetItemByID(40), nullptr);
    EXPECT_EQ(anim->GetItem(), nullptr);
    for (unsigned int t = t0 + 100; t <= t0 + 500; t += 100) d->Animate(t);
    d->Repaint();
    delete d;
}
