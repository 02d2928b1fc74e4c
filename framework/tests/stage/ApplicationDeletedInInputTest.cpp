// A game that deletes its application from an input hook. A press, a release, a drag, a move
// or rest of the pointer, a key, the stick, a timer's step and the screen's script step reach the sprites' hooks and the
// listeners a game hands the screen; each may end the sprite, its cast or its screen, never
// the application: the handling goes on after the hook (the next hook, the cast's input
// catcher, the screen's hover and script, the next event) on what the application owned.
// The run stops at the library's assertion, which names the hook and the safe way, right
// after the hook returns.
#include "app/Framework.h"
#include "foundation/Timer.h"
#include "foundation/TimerListener.h"
#include "media/Font.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMemberTextInput.h"
#include "stage/InputFixtures.h"
#include "stage/KeyListener.h"
#include "stage/MouseMoveListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace stagetest;

namespace appdeletedininput {

// The hook that deletes the application in a row.
enum class Hook {
    OnMouseDown, StartDragging, ListenerStartDragging, OnDrag, OnMouseDrag, Dragged, HandleMouseCanceled,
    DropCue, EndDragging, Clicked, OnMouseUp, OnMouseEnter, OnMouseExit, OnMouseOver, OnMouseHover,
    OnMouseHoverEnded, KeyDown, KeyUp, OnEnterKey, OnKeyDown, CatcherMouseDown, CatcherMouseUp,
    CatcherMouseDrag, CatcherMouseMove, CatcherMouseHover, CatcherKeyDown, NoReceiverAccepts, MouseMoved,
    MouseDragged, UserActivity, ScriptKeyDown, TimerTicked, TimerExpired, OnJoystickButtonDown,
    OnJoystickButtonUp, OnJoystickTriggerMove, OnJoystickMove, JoystickButtonDown, JoystickButtonUp, JoystickTriggerMove,
    JoystickMove, CatcherJoystickButtonDown,
    CatcherJoystickButtonUp, CatcherJoystickTriggerMove, CatcherJoystickMove, DoState, DoScript, SubDoScript,
};

// The text input's font, one every test machine has.
const char* const kInputFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

Framework* g_app = nullptr;
Hook g_at = Hook::OnMouseDown;

// The game's answer in every hook: the row's hook deletes the application, once.
void Answer(Hook hook) {
    if (hook != g_at || g_app == nullptr) return;
    Framework* app = g_app;
    g_app = nullptr;
    delete app;
}

// A sprite taking every kind of input, 40x40 at 100,100.
class Sprite : public CastMember {
public:
    explicit Sprite(Cast* cast) : CastMember(cast, 100, 100, 5) {
        SetDimensions(40, 40);
        AllowInput(true);
    }
    void OnMouseDown(int, int, int) override {
        Answer(Hook::OnMouseDown);
        if (onMouseDown) onMouseDown(this);
    }
    void StartDragging() override { Answer(Hook::StartDragging); }
    void OnMouseDrag(int, int) override { Answer(Hook::OnMouseDrag); }
    bool Dragged(Receiver* receiver) override {
        CastMember::Dragged(receiver);
        Answer(Hook::Dragged);
        return receiver != nullptr;
    }
    bool HandleMouseCanceled() override {
        Answer(Hook::HandleMouseCanceled);
        return false;
    }
    bool Clicked(Receiver* receiver, int button) override {
        CastMember::Clicked(receiver, button);
        Answer(Hook::Clicked);
        return false;
    }
    void OnMouseUp(int, int, int) override { Answer(Hook::OnMouseUp); }
    void OnMouseEnter(int, int) override { Answer(Hook::OnMouseEnter); }
    void OnMouseExit(int, int) override { Answer(Hook::OnMouseExit); }
    void OnMouseOver(int, int, bool) override { Answer(Hook::OnMouseOver); }
    void OnMouseHover(int, int) override { Answer(Hook::OnMouseHover); }
    void OnMouseHoverEnded() override { Answer(Hook::OnMouseHoverEnded); }
    // Takes the keys only in the rows of its own key hooks: in the others they go on to the
    // input catcher and the screen's script.
    bool KeyDown(SDLKey, SDLMod, unsigned short, bool) override {
        Answer(Hook::KeyDown);
        return TakesKeys();
    }
    bool KeyUp(SDLKey, SDLMod, unsigned short, bool) override {
        Answer(Hook::KeyUp);
        return TakesKeys();
    }
    static bool TakesKeys() { return g_at == Hook::KeyDown || g_at == Hook::KeyUp; }
    // The stick's hooks take nothing, so that each goes on to the input catcher.
    bool OnJoystickButtonDown(int, int, int) override {
        Answer(Hook::OnJoystickButtonDown);
        return false;
    }
    bool OnJoystickButtonUp(int, int, int) override {
        Answer(Hook::OnJoystickButtonUp);
        return false;
    }
    bool OnJoystickTriggerMove(int, int) override {
        Answer(Hook::OnJoystickTriggerMove);
        return false;
    }
    bool OnJoystickMove(int, int, int, int) override {
        Answer(Hook::OnJoystickMove);
        return false;
    }
    // The stick's handlings as a whole, as a sprite that overrides them hears them.
    bool JoystickButtonDown(int x, int y, int b) override {
        const bool taken = CastMember::JoystickButtonDown(x, y, b);
        Answer(Hook::JoystickButtonDown);
        return taken;
    }
    bool JoystickButtonUp(int x, int y, int b) override {
        const bool taken = CastMember::JoystickButtonUp(x, y, b);
        Answer(Hook::JoystickButtonUp);
        return taken;
    }
    bool JoystickTriggerMove(int a, int b) override {
        const bool taken = CastMember::JoystickTriggerMove(a, b);
        Answer(Hook::JoystickTriggerMove);
        return taken;
    }
    // Takes the stick's pointer as it comes over the sprite, so that it is told as the
    // pointer leaves (the own hook hears only that).
    bool JoystickMove(int a, int b, int c, int d, bool taken) override {
        Answer(Hook::JoystickMove);
        return taken || CastMember::JoystickMove(a, b, c, d, false);
    }
    std::function<void(Sprite*)> onMouseDown;
};

// Every listener a game hands the stage, answering at its row's hook.
class Game : public DraggingListener,
             public CueListener,
             public InputCatcher,
             public KeyListener,
             public MouseMoveListener,
             public TimerListener {
public:
    void StartDragging(CastMember*) override { Answer(Hook::ListenerStartDragging); }
    void OnDrag(CastMember*) override { Answer(Hook::OnDrag); }
    void EndDragging(CastMember*, bool) override { Answer(Hook::EndDragging); }
    using CueListener::Cue;
    void Cue(CastMember*, int kind, int) override {
        if (kind == CUE_DROPPED) Answer(Hook::DropCue);
    }
    void MouseDown(int, int, int, bool taken) override {
        Answer(Hook::CatcherMouseDown);
        pressesTaken += taken ? 1 : 0;
    }
    void MouseUp(int, int, int, bool) override { Answer(Hook::CatcherMouseUp); }
    void MouseDrag(int, int, bool) override { Answer(Hook::CatcherMouseDrag); }
    void MouseMove(int, int, bool) override { Answer(Hook::CatcherMouseMove); }
    void MouseHover(int, int, bool) override { Answer(Hook::CatcherMouseHover); }
    bool KeyDown(SDLKey, SDLMod, unsigned short, bool) override {
        Answer(Hook::CatcherKeyDown);
        return false;
    }
    void NoReceiverAccepts(CastMember*, bool, bool) override { Answer(Hook::NoReceiverAccepts); }
    void JoystickButtonDown(int, int, int, bool) override { Answer(Hook::CatcherJoystickButtonDown); }
    void JoystickButtonUp(int, int, int, bool) override { Answer(Hook::CatcherJoystickButtonUp); }
    void JoystickTriggerMove(int, int, bool) override { Answer(Hook::CatcherJoystickTriggerMove); }
    void JoystickMove(int, int, int, int, bool) override { Answer(Hook::CatcherJoystickMove); }
    void OnEnterKey(CastMember*, std::string) override { Answer(Hook::OnEnterKey); }
    void OnKeyDown(CastMember*, SDLKey, SDLMod, unsigned short, bool, std::string) override { Answer(Hook::OnKeyDown); }
    bool MouseMoved(int, int) override {
        Answer(Hook::MouseMoved);
        return false;
    }
    bool MouseDragged(int, int) override {
        Answer(Hook::MouseDragged);
        return false;
    }
    void TimerTicked(int, unsigned int, int) override { Answer(Hook::TimerTicked); }
    void TimerExpired(int) override { Answer(Hook::TimerExpired); }
    int pressesTaken = 0;
};

class GameScript : public Script {
public:
    explicit GameScript(GameTime* clock) : Script(clock) {}
    void UserActivity(int, int, unsigned int) override { Answer(Hook::UserActivity); }
    bool KeyDown(SDLKey, SDLMod, unsigned short, bool) override {
        Answer(Hook::ScriptKeyDown);
        return false;
    }
    void DoState(int) override { Answer(Hook::DoState); }
    void DoScript(unsigned int now) override {
        Script::DoScript(now);
        Answer(Hook::DoScript);
    }
};

// A panel's script under the screen's.
class SubScript : public Script {
public:
    explicit SubScript(GameTime* clock) : Script(clock) {}
    void DoScript(unsigned int now) override {
        Script::DoScript(now);
        Answer(Hook::SubDoScript);
    }
};

// What the player does in a row.
enum class Play { Press, Click, Drag, Drop, Track, Move, Hover, Key, TypeEnter, TypeLetter, Timer, Stick, Script };

struct InputCase {
    Hook hook;
    Play play;
    const char* assertion;
};

#define QUIT ".*end the game with Application::Quit"
const InputCase kCases[] = {
    {Hook::OnMouseDown, Play::Press, "CastMember::OnMouseDown deleted the application" QUIT},
    {Hook::StartDragging, Play::Drag, "CastMember::StartDragging deleted the application" QUIT},
    {Hook::ListenerStartDragging, Play::Drag, "DraggingListener::StartDragging deleted the application" QUIT},
    {Hook::OnDrag, Play::Drag, "DraggingListener::OnDrag deleted the application" QUIT},
    {Hook::OnMouseDrag, Play::Drag, "CastMember::OnMouseDrag deleted the application" QUIT},
    {Hook::Dragged, Play::Drag, "CastMember::Dragged deleted the application" QUIT},
    {Hook::HandleMouseCanceled, Play::Drag, "CastMember::HandleMouseCanceled .*deleted the application" QUIT},
    {Hook::DropCue, Play::Drop, "CueListener::Cue \\(a drop\\) deleted the application" QUIT},
    {Hook::EndDragging, Play::Drag, "DraggingListener::EndDragging deleted the application" QUIT},
    {Hook::Clicked, Play::Click, "CastMember::Clicked .*ButtonClicked.* deleted the application" QUIT},
    {Hook::OnMouseUp, Play::Click, "CastMember::OnMouseUp .*deleted the application" QUIT},
    {Hook::OnMouseEnter, Play::Track, "CastMember::OnMouseEnter deleted the application" QUIT},
    {Hook::OnMouseExit, Play::Track, "CastMember::OnMouseExit deleted the application" QUIT},
    {Hook::OnMouseOver, Play::Move, "CastMember::OnMouseOver .*deleted the application" QUIT},
    {Hook::OnMouseHover, Play::Hover, "CastMember::OnMouseHover deleted the application" QUIT},
    {Hook::OnMouseHoverEnded, Play::Hover, "CastMember::OnMouseHoverEnded deleted the application" QUIT},
    {Hook::KeyDown, Play::Key, "CastMember::KeyDown .*deleted the application" QUIT},
    {Hook::KeyUp, Play::Key, "CastMember::KeyUp deleted the application" QUIT},
    {Hook::OnEnterKey, Play::TypeEnter, "KeyListener::OnEnterKey deleted the application" QUIT},
    {Hook::OnKeyDown, Play::TypeLetter, "KeyListener::OnKeyDown deleted the application" QUIT},
    {Hook::CatcherMouseDown, Play::Press, "InputCatcher::MouseDown deleted the application" QUIT},
    {Hook::CatcherMouseUp, Play::Click, "InputCatcher::MouseUp deleted the application" QUIT},
    {Hook::CatcherMouseDrag, Play::Drag, "InputCatcher::MouseDrag deleted the application" QUIT},
    {Hook::CatcherMouseMove, Play::Move, "InputCatcher::MouseMove deleted the application" QUIT},
    {Hook::CatcherMouseHover, Play::Hover, "InputCatcher::MouseHover deleted the application" QUIT},
    {Hook::CatcherKeyDown, Play::Key, "InputCatcher::KeyDown deleted the application" QUIT},
    {Hook::NoReceiverAccepts, Play::Click, "InputCatcher::NoReceiverAccepts deleted the application" QUIT},
    {Hook::MouseMoved, Play::Move, "MouseMoveListener::MouseMoved deleted the application" QUIT},
    {Hook::MouseDragged, Play::Drag, "MouseMoveListener::MouseDragged deleted the application" QUIT},
    {Hook::UserActivity, Play::Press, "Script::UserActivity deleted the application" QUIT},
    {Hook::ScriptKeyDown, Play::Key, "Script::KeyDown deleted the application" QUIT},
    {Hook::TimerTicked, Play::Timer, "TimerListener::TimerTicked deleted the application" QUIT},
    {Hook::TimerExpired, Play::Timer, "TimerListener::TimerExpired deleted the application" QUIT},
    {Hook::OnJoystickButtonDown, Play::Stick, "CastMember::OnJoystickButtonDown deleted the application" QUIT},
    {Hook::OnJoystickButtonUp, Play::Stick, "CastMember::OnJoystickButtonUp deleted the application" QUIT},
    {Hook::OnJoystickTriggerMove, Play::Stick, "CastMember::OnJoystickTriggerMove deleted the application" QUIT},
    {Hook::OnJoystickMove, Play::Stick, "CastMember::OnJoystickMove deleted the application" QUIT},
    {Hook::JoystickButtonDown, Play::Stick, "CastMember::JoystickButtonDown .*deleted the application" QUIT},
    {Hook::JoystickButtonUp, Play::Stick, "CastMember::JoystickButtonUp .*deleted the application" QUIT},
    {Hook::JoystickTriggerMove, Play::Stick, "CastMember::JoystickTriggerMove .*deleted the application" QUIT},
    {Hook::JoystickMove, Play::Stick, "CastMember::JoystickMove .*deleted the application" QUIT},
    {Hook::CatcherJoystickButtonDown, Play::Stick, "InputCatcher::JoystickButtonDown deleted the application" QUIT},
    {Hook::CatcherJoystickButtonUp, Play::Stick, "InputCatcher::JoystickButtonUp deleted the application" QUIT},
    {Hook::CatcherJoystickTriggerMove, Play::Stick, "InputCatcher::JoystickTriggerMove deleted the application" QUIT},
    {Hook::CatcherJoystickMove, Play::Stick, "InputCatcher::JoystickMove deleted the application" QUIT},
    {Hook::DoState, Play::Script, "Script::DoState deleted the application" QUIT},
    {Hook::DoScript, Play::Script, "Script::DoScript \\(or the DoState it called\\) deleted the application" QUIT},
    {Hook::SubDoScript, Play::Script, "Script::DoScript \\(a sub-script's\\) deleted the application" QUIT},
};
#undef QUIT

class ApplicationDeletedInInput : public InputTest {
protected:
    // The game's objects live as long as the process: the run ends in the row's hook.
    void Play(const InputCase& c) {
        g_app = new Framework;
        g_at = c.hook;
        auto* game = new Game;
        cast->SetInputCatcher(game);
        mgr->SetMouseMoveListener(game);
        auto* script = new GameScript(clock);
        mgr->SetScript(script);
        switch (c.play) {
            case Play::Script:
                // A panel's script runs first in each step, then the screen's state comes.
                script->SetSubScript(new SubScript(clock));
                script->ChangeState(1, 1);
                break;
            case Play::TypeEnter:
            case Play::TypeLetter: {
                TTF_Init();
                auto* input = new CastMemberTextInput();
                input->Init(new Font(kInputFont, 24), 300, 20);
                input->SetCast(cast);
                input->SetKeyListener(game);
                input->SetFocus();
                if (c.play == Play::TypeEnter)
                    mgr->KeyDown(SDLK_RETURN, KMOD_NONE, '\r');
                else
                    mgr->KeyDown(SDLK_a, KMOD_NONE, 'a');
                break;
            }
            case Play::Timer: {
                auto* timer = new Timer(clock, 1, mgr, game);
                timer->Start(100, 10);
                for (int i = 0; i < 10; ++i) At(t += 20);
                break;
            }
            default:
                PlayPointer(c.play, game);
        }
        At(t += 20);
        At(t += 20);
    }

    void PlayPointer(enum Play play, Game* game) {
        auto* sprite = new Sprite(cast);
        sprite->SetDraggingListener(game);
        sprite->SetCueListener(game);
        sprite->AllowKeystrokes(true);
        switch (play) {
            case Play::Press:
                mgr->MouseDown(120, 120, 1);
                break;
            case Play::Click:
                sprite->AllowClicks(true);
                mgr->MouseDown(120, 120, 1);
                At(t += 20);
                mgr->MouseUp(120, 120, 1);
                break;
            case Play::Drag:
            case Play::Drop:
                // A drop onto a receiver that takes it, or a drag that nothing takes.
                if (play == Play::Drop) cast->AddReceiver(new Recorder(Rectangle(300, 80, 100, 100), true));
                sprite->AllowDragging(true);
                mgr->MouseDown(120, 120, 1);
                At(t += 20);
                mgr->MouseDrag(320, 120);
                At(t += 20);
                mgr->MouseUp(320, 120, 1);
                break;
            case Play::Track:
                // Out of the sprite and back in, the press held.
                sprite->AllowTracking(true);
                sprite->SetHotRect(0, 0, 40, 40);
                mgr->MouseDown(120, 120, 1);
                At(t += 20);
                mgr->MouseDrag(400, 400);
                At(t += 20);
                mgr->MouseDrag(120, 120);
                At(t += 20);
                mgr->MouseUp(120, 120, 1);
                break;
            case Play::Move:
                mgr->MouseMove(120, 120);
                break;
            case Play::Hover:
                // The pointer rests on the sprite, then leaves it.
                mgr->MouseMove(120, 120);
                At(t += 20);
                At(t += 1500);
                At(t += 20);
                mgr->MouseMove(500, 500);
                break;
            case Play::Key:
                mgr->KeyDown(SDLK_a, KMOD_NONE, 'a');
                mgr->KeyUp(SDLK_a, KMOD_NONE, 'a');
                break;
            case Play::Stick:
                // The screen hands the stick to nobody: a game hands it to its cast. The
                // pointer comes over the sprite and leaves it.
                cast->JoystickButtonDown(120, 120, 1);
                cast->JoystickButtonUp(120, 120, 1);
                cast->JoystickTriggerMove(0, 0, 0, 9);
                cast->JoystickMove(120, 120, 0, 1, 2, 3);
                cast->JoystickMove(500, 500, 0, 1, 2, 3);
                break;
            default:
                break;
        }
    }
    // The application ends after the screen: its exit closes the video the screen uses.
    void TearDown() override {
        InputTest::TearDown();
        app.reset();
    }
    uint32_t t = 10000;
    std::unique_ptr<Framework> app;
};

TEST_F(ApplicationDeletedInInput, StopsAtTheAssertionNamingTheHook) {
    for (const InputCase& c : kCases) {
        SCOPED_TRACE(c.assertion);
        EXPECT_DEATH(Play(c), c.assertion);
    }
}

// What the hook may delete, it deletes without the watch of the application getting in the
// way: the sprite goes in its own press hook, the press goes on to the input catcher, and
// the application lives on.
TEST_F(ApplicationDeletedInInput, DeletingTheSpriteInItsPressRunsOn) {
    app = std::make_unique<Framework>();
    g_app = nullptr;
    Game game;
    cast->SetInputCatcher(&game);
    auto* sprite = new Sprite(cast);
    sprite->onMouseDown = [](Sprite* self) { delete self; };
    mgr->MouseDown(120, 120, 1);
    At(t += 20);
    EXPECT_EQ(game.pressesTaken, 1);
    EXPECT_EQ(Framework::GetApp(), app.get());
}

}  // namespace appdeletedininput
