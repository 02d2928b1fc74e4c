// A sprite calls into the game (a listener, a cue, one of its own hooks that the game
// overrode), and the game deletes something right there: the sprite itself, the cast
// holding it, the screen, another sprite, or the listener it was told through. Each row is
// one such game, played through the screen the way a game plays (clicks, drags, keys,
// frames), in a process of its own: it must end without a memory error, and the call must
// really have come.
#include "InputFixtures.h"
#include "TextFixtures.h"

#include "media/Font.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "stage/ButtonListener.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberText.h"
#include "stage/CastMemberTextInput.h"
#include "stage/KeyListener.h"
#include "support/TestSupport.h"

#include <SDL_ttf.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>

using namespace stagetest;
using tyvo::test::ChildResult;
using tyvo::test::RunInChild;
using tyvo::test::WriteFile;

namespace {

// Crosses tables of calls with five kinds of victim and checks that each pair ends cleanly.
// PlayAll starts a child process per pair, and Play builds a Game there, lets the row set up its
// sprite, arms the game and plays the input. The listener methods and the sprite's overridden
// hooks all lead to Game::Heard, which compares the name of the call with the one the row awaits
// and deletes the victim on the first match. Nothing counts before the game is armed, so calls
// made during setup are ignored. A second, smaller table deletes the picture sheet instead and
// looks at what the surviving sprite still holds.
enum class Victim { TheSprite, TheCast, TheScreen, AnotherSprite, TheListener };

const char* Name(Victim v) {
    switch (v) {
        case Victim::TheSprite: return "the sprite";
        case Victim::TheCast: return "its cast";
        case Victim::TheScreen: return "its screen";
        case Victim::AnotherSprite: return "another sprite";
        case Victim::TheListener: return "the listener";
    }
    // Reached only by a value outside the enum. The switch has no default case, so a compiler can
    // still warn when a new victim gets no name.
    return "?";
}

class Game;

// Everything a game listens to on its sprites; each call is reported to the game.
class GameListener : public ButtonListener,
                     public KeyListener,
                     public DraggingListener,
                     public Receiver,
                     public RemoveListener,
                     public CueListener {
public:
    // Only stores the reference, because it runs inside Game's constructor, before the sheet, the
    // cell and the neighbour exist.
    explicit GameListener(Game& game) : game(game) {}
    void ButtonClicked(int, int) override;
    void OnButtonOver(int, bool) override;
    void OnMouseUp(int) override;
    void OnEnterKey(CastMember*, std::string) override;
    void OnKeyDown(CastMember*, SDLKey, SDLMod, unsigned short, bool, std::string) override;
    void StartDragging(CastMember*) override;
    void EndDragging(CastMember*, bool) override;
    void OnDrag(CastMember*) override;
    // Claims every point, so a drag finds this receiver wherever it is dropped and the rows need
    // no target area.
    bool ReceiverContains(int, int) override { return true; }
    bool ReceiverAccepts(CastMember*, bool) override;
    void ReceiverMoveEnded(CastMember*) override;
    void Remove(CastMember*, bool) override;
    using CueListener::Cue;
    void Cue(CastMember*, int kind, int) override;
    void CuePoint(CastMember*, int, int) override;
    Game& game;
};

// The game: a level cast of its own on the screen, the sprite under test, a neighbour,
// and one listener object for everything.
class Game {
public:
    // The level is a cast apart from the screen, so each of the two can be deleted on its own.
    // stage is already built when this body runs, because it is the first member.
    Game(Victim victim, std::string awaited) : victim(victim), awaited(std::move(awaited)) {
        level = new Cast(stage.screen, stage.screen->GetFadeCanvas());
        stage.screen->SetCast(level);
        listener = new GameListener(*this);
        sheet = std::make_unique<ImageResource>(4, 1, 40, 20, nullptr, false);
        // Cell i starts at x = 40 * i and has red 60 * i, so the four cells have reds 0, 60, 120
        // and 180 and a change of cell shows on the screen.
        for (int i = 0; i < 4; ++i) sheet->FillRect(Rectangle(i * 40, 0, 40, 20), Color(60 * i, 200, 40, 255));
        cell = std::make_unique<Image>(sheet.get(), 0, 0, false, false);
        stage.Run(40);
        // The neighbour covers 300 to 319 both ways. The rows' pointer positions, such as (110,
        // 110), (300, 110) and (400, 400), all miss it, so it takes no input meant for the sprite
        // under test.
        other = new Probe(level, 300, 300, 20, 20, 7);
    }
    // Runs after any victim: a deleted listener or level was set to null, and deleting null does
    // nothing. The listener goes before the level, so sprites still in the cast are deleted after
    // the listener they were given.
    ~Game() {
        delete listener;
        delete level;  // with whatever sprites are left
        // TheFont is the only place that starts SDL_ttf, so a font here means there is something
        // to shut down. The font has to be closed before TTF_Quit, and after the level, whose text
        // sprites were built with it.
        if (font) {
            font.reset();
            TTF_Quit();
        }
    }
    // The destructor deletes raw pointers, and the listener and the sprites point back at this
    // object, so a copy would delete twice and be unknown to them.
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Called by every listener and hook: the awaited call deletes the victim, once.
    void Heard(const std::string& what) {
        // Calls made while the sprite is built and settles come before arming and are dropped
        // here. So are calls with other names, such as "OnMouseDown" in a row that awaits
        // "Clicked".
        if (!armed || what != awaited) return;
        // Later matches are counted but delete nothing. This is what stops a second delete of the
        // sprite, whose pointer is not cleared below.
        if (heard++ > 0) return;
        switch (victim) {
            case Victim::TheSprite:
                // The pointer keeps its old value afterwards, so code that runs later must look at
                // victim, not at sprite, to know whether the sprite is gone.
                delete sprite;
                break;
            case Victim::TheCast:
                // The neighbour lives in this cast and goes with it, so its pointer is cleared
                // too; Play would otherwise move a deleted member.
                delete level;
                level = nullptr;
                other = nullptr;
                break;
            case Victim::TheScreen:
                delete stage.screen;
                // The input helpers and Play test this pointer before they use the screen. level
                // stays set, so the destructor still deletes it.
                stage.screen = nullptr;
                break;
            case Victim::AnotherSprite:
                delete other;
                other = nullptr;
                break;
            case Victim::TheListener:
                delete listener;
                listener = nullptr;
                break;
        }
    }
    // Input as the player gives it, each followed by a frame that hands it over.
    void Press(int x, int y) {
        // The screen may have gone during an earlier step of the same row: if the press of a Click
        // deletes it, the release finds null here, sends nothing and still runs its frames.
        if (stage.screen != nullptr) stage.screen->MouseDown(x, y, 1);
        stage.Run(20);
    }
    void DragTo(int x, int y) {
        if (stage.screen != nullptr) stage.screen->MouseDrag(x, y);
        stage.Run(20);
    }
    void Release(int x, int y) {
        if (stage.screen != nullptr) stage.screen->MouseUp(x, y, 1);
        stage.Run(20);
    }
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    void Hover(int x, int y) {
        if (stage.screen != nullptr) stage.screen->MouseMove(x, y);
        stage.Run(20);
    }
    void Key(SDLKey key, unsigned short character) {
        if (stage.screen != nullptr) stage.screen->KeyDown(key, KMOD_NONE, character);
        stage.Run(20);
    }
    // Made on first use, so rows without text never start SDL_ttf. Later calls return the same
    // font, which stays owned by the game.
    Font* TheFont() {
        if (!font) {
            TTF_Init();
            font = std::make_unique<Font>(kFontFile, 20);
        }
        return font.get();
    }

    // Members are destroyed from last to first, so the order matters: the cell goes before the
    // sheet it was built from, and the stage goes last.
    GameStage stage;
    Victim victim;
    std::string awaited;
    // Set by Play once setup has settled. SheetGoesFirst leaves it false, so no call deletes
    // anything there.
    bool armed = false;
    int heard = 0;
    Cast* level = nullptr;
    GameListener* listener = nullptr;
    // Set by the row's setup. It does not own the sprite: that goes with its cast, as the victim,
    // or by the row's own hand.
    CastMember* sprite = nullptr;
    CastMember* other = nullptr;
    std::unique_ptr<ImageResource> sheet;
    std::unique_ptr<Image> cell;
    std::unique_ptr<Font> font;
};

// In these bodies the call to Heard is the last use of the object. With Victim::TheListener it
// deletes this very listener, so nothing after it may touch a member.
void GameListener::ButtonClicked(int, int) { game.Heard("ButtonClicked"); }
void GameListener::OnButtonOver(int, bool) { game.Heard("OnButtonOver"); }
// The class name is part of the text because GameSprite reports its own hook as plain "OnMouseUp".
// The same holds for StartDragging below, and a row can so await one without the other.
void GameListener::OnMouseUp(int) { game.Heard("ButtonListener::OnMouseUp"); }
void GameListener::OnEnterKey(CastMember*, std::string) { game.Heard("OnEnterKey"); }
void GameListener::OnKeyDown(CastMember*, SDLKey, SDLMod, unsigned short, bool, std::string) {
    game.Heard("OnKeyDown");
}
void GameListener::StartDragging(CastMember*) { game.Heard("DraggingListener::StartDragging"); }
void GameListener::EndDragging(CastMember*, bool) { game.Heard("EndDragging"); }
void GameListener::OnDrag(CastMember*) { game.Heard("OnDrag"); }
bool GameListener::ReceiverAccepts(CastMember*, bool) {
    game.Heard("ReceiverAccepts");
    // A constant, because the listener itself may have been deleted by the line above.
    return true;
}
void GameListener::ReceiverMoveEnded(CastMember*) { game.Heard("ReceiverMoveEnded"); }
void GameListener::Remove(CastMember*, bool) { game.Heard("Remove"); }
// The kind becomes part of the name: a fade that ends with kind 6 is heard as "Cue 6", and a row
// waiting for it lets cues of other kinds pass.
void GameListener::Cue(CastMember*, int kind, int) { game.Heard("Cue " + std::to_string(kind)); }
void GameListener::CuePoint(CastMember*, int, int) { game.Heard("CuePoint"); }

// A game's own image sprite: it overrides the hooks and reports each to the game.
class GameSprite : public CastMemberImage {
public:
    GameSprite(Game& game, Image* image, int x, int y)
        : CastMemberImage(game.level, image, x, y, 5, false), game(&game) {}
    // Takes no cast: Scripted adds the sprite to the level afterwards. The listener goes in
    // through the constructor, so no setter is needed for the script's cues.
    GameSprite(Game& game, const std::string& script)
        : CastMemberImage(script, nullptr, game.listener, game.listener), game(&game) {}
    // This hook and those down to OnScale do nothing but report. The game pointer is read before
    // Heard starts, and the sprite is not touched again once Heard returns.
    void OnLooped() override { game->Heard("OnLooped"); }
    void OnCycle(double) override { game->Heard("OnCycle"); }
    void OnMove(int, int, bool) override { game->Heard("OnMove"); }
    void OnMouseDown(int, int, int) override { game->Heard("OnMouseDown"); }
    void OnMouseUp(int, int, int) override { game->Heard("OnMouseUp"); }
    void OnMouseOver(int, int, bool) override { game->Heard("OnMouseOver"); }
    void OnMouseEnter(int, int) override { game->Heard("OnMouseEnter"); }
    void OnMouseExit(int, int) override { game->Heard("OnMouseExit"); }
    void OnMouseDrag(int, int) override { game->Heard("OnMouseDrag"); }
    void StartDragging() override { game->Heard("StartDragging"); }
    void StartMoving() override { game->Heard("StartMoving"); }
    void OnAlpha(int) override { game->Heard("OnAlpha"); }
    void OnScale() override { game->Heard("OnScale"); }
    // These run the library's own work first, which may already have ended the sprite:
    // the game is taken before it.
    bool Clicked(Receiver* r, int button) override {
        Game* g = game;
        const bool result = CastMemberImage::Clicked(r, button);
        // The result is already in a local. In a row that awaits "ButtonClicked" the base call
        // above may have deleted the sprite, and this report is then ignored because the name
        // differs.
        g->Heard("Clicked");
        return result;
    }
    bool Dragged(Receiver* r) override {
        Game* g = game;
        const bool result = CastMemberImage::Dragged(r);
        g->Heard("Dragged");
        return result;
    }
    void DoState(int state) override {
        Game* g = game;
        CastMemberImage::DoState(state);
        // Comes after the state's commands, so a row awaiting "DoState" deletes its victim once
        // they have run, while rows awaiting a cue or OnMove do so in the middle of them.
        g->Heard("DoState");
    }
    Game* game;
};

// The sprite at (100, 100), 40 x 20, with every listener the game has.
GameSprite* Sprite(Game& g) {
    auto* s = new GameSprite(g, g.cell.get(), 100, 100);
    s->SetButtonListener(g.listener);
    s->SetDraggingListener(g.listener);
    s->SetRemoveListener(g.listener);
    s->SetCueListener(g.listener);
    g.sprite = s;
    return s;
}

// Adds what a drop needs: leave to drag the sprite, and the listener registered with the level as
// a receiver.
GameSprite* Draggable(Game& g) {
    GameSprite* s = Sprite(g);
    s->AllowDragging(true);
    g.level->AddReceiver(g.listener);
    return s;
}

// Uses the library's button as it is, with no overridden hooks, so only listener calls reach the
// game from it.
CastMemberButton* Button(Game& g) {
    auto* b = new CastMemberButton(g.level, g.cell.get(), 9, 100, 100, 5);
    b->SetButtonListener(g.listener);
    b->SetRemoveListener(g.listener);
    g.sprite = b;
    return b;
}

// Built without a cast, then given its font and size before it joins the level and is put in
// place. The key rows type without clicking it first.
CastMemberTextInput* Input(Game& g) {
    auto* in = new CastMemberTextInput();
    in->Init(g.TheFont(), 200, 20);
    in->SetCast(g.level);
    in->Move(100, 100, true);
    in->SetKeyListener(g.listener);
    g.sprite = in;
    return in;
}

// A sprite running a script from a file the game writes, over a picture it saved.
GameSprite* Scripted(Game& g, const std::string& states) {
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 20, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 0, 200, 40));
    // The name must match ImageFile in the script below. Both are relative, so they belong to the
    // working directory of the child process.
    SDL_SaveBMP(picture, "pic.bmp");
    SDL_FreeSurface(picture);
    // A file of its own per script: the scrambled copy made on the first load would
    // otherwise serve an earlier text.
    const std::string file = "anim" + std::to_string(std::hash<std::string>()(states)) + ".cfg";
    // StartDelay=100 is longer than the 40 that Play runs before it arms the game, so the script's
    // first state comes while the game is listening.
    WriteFile(file, "[Init]\nName=Scripted\nImageFile=pic.bmp\nMove=100,100\nStartDelay=100\n" + states);
    auto* s = new GameSprite(g, file);
    s->SetCast(g.level);
    s->StartAnimation(0, false);
    g.sprite = s;
    return s;
}

struct Row {
    const char* callout;
    // Must equal the text given to Heard letter for letter; with any difference the call counts as
    // never having come.
    const char* awaited;
    // std::function drops the return value, so Button, Sprite and the others fit here although
    // they return the sprite they make.
    std::function<void(Game&)> setUp;  // makes the sprite
    std::function<void(Game&)> play;   // what the player does until the call comes
};

const Row kInputRows[] = {
    {"CastMemberButton::Clicked -> ButtonListener::ButtonClicked", "ButtonClicked", Button,
     [](Game& g) { g.Click(110, 110); }},
    {"CastMemberButton::OnMouseUp -> ButtonListener::OnMouseUp", "ButtonListener::OnMouseUp", Button,
     [](Game& g) { g.Click(110, 110); }},
    {"CastMemberButton::OnMouseOver -> ButtonListener::OnButtonOver", "OnButtonOver", Button,
     [](Game& g) { g.Hover(110, 110); }},
    {"CastMemberImage::Clicked -> ButtonListener::ButtonClicked", "ButtonClicked", Sprite,
     [](Game& g) { g.Click(110, 110); }},
    {"CastMemberText::Clicked -> ButtonListener::ButtonClicked", "ButtonClicked",
     [](Game& g) {
         auto* t = new CastMemberText(g.level, "Quit", g.TheFont(), Color(255, 255, 255, 255), Color(255, 0, 0, 255),
                                      Color(0, 0, 0, 255), 200, 100, 100, 5);
         // The click of this row is at (105, 105), only 5 pixels in from the text's corner, so it
         // depends little on how wide and high the font draws the word.
         t->SetButtonListener(g.listener);
         g.sprite = t;
     },
     [](Game& g) { g.Click(105, 105); }},
    {"CastMemberTextInput::KeyDown -> KeyListener::OnEnterKey", "OnEnterKey", Input,
     [](Game& g) { g.Key(SDLK_RETURN, 13); }},
    {"CastMemberTextInput::KeyDown -> KeyListener::OnKeyDown", "OnKeyDown", Input,
     [](Game& g) { g.Key(SDLK_a, 'a'); }},
};

const Row kDragRows[] = {
    {"CastMember::MouseDown -> StartDragging (hook)", "StartDragging", Draggable, [](Game& g) { g.Press(110, 110); }},
    {"CastMember::MouseDown -> DraggingListener::StartDragging", "DraggingListener::StartDragging", Draggable,
     [](Game& g) { g.Press(110, 110); }},
    {"CastMember::Move -> DraggingListener::OnDrag", "OnDrag", Draggable,
     [](Game& g) {
         // The press has to come first: it is what starts the drag that the next step carries on.
         g.Press(110, 110);
         g.DragTo(200, 200);
     }},
    {"CastMember::MouseDrag -> OnMouseDrag (hook)", "OnMouseDrag", Draggable,
     [](Game& g) {
         g.Press(110, 110);
         g.DragTo(200, 200);
     }},
    {"CastMember::MouseUp -> Receiver::ReceiverAccepts", "ReceiverAccepts", Draggable,
     [](Game& g) {
         g.Press(110, 110);
         // Any point would do for the receiver. This one takes the sprite well away from its start
         // and clear of the neighbour at y = 300.
         g.DragTo(300, 110);
         g.Release(300, 110);
     }},
    {"CastMember::MouseUp -> Dragged (hook)", "Dragged", Draggable,
     [](Game& g) {
         g.Press(110, 110);
         g.DragTo(300, 110);
         g.Release(300, 110);
     }},
    {"CastMember::MouseUp -> CueListener::Cue (dropped)", "Cue 10", Draggable,
     [](Game& g) {
         g.Press(110, 110);
         g.DragTo(300, 110);
         g.Release(300, 110);
     }},
    {"CastMember::MouseUp -> DraggingListener::EndDragging", "EndDragging", Draggable,
     [](Game& g) {
         g.Press(110, 110);
         g.DragTo(300, 110);
         g.Release(300, 110);
     }},
    {"CastMember::HandleMove -> Receiver::ReceiverMoveEnded", "ReceiverMoveEnded",
     [](Game& g) { Sprite(g)->SetReceiver(g.listener); },
     [](Game& g) {
         // The move takes 60 and the run lasts 200, so it ends within the run, and the receiver is
         // told without any drag.
         g.sprite->MoveTo(200, 100, 60, false, 0.0f);
         g.stage.Run(200);
     }},
};

// The sprite's own mouse hooks, overridden by the game.
const Row kMouseHookRows[] = {
    {"CastMember::MouseDown -> OnMouseDown (hook)", "OnMouseDown", Sprite, [](Game& g) { g.Press(110, 110); }},
    {"CastMember::MouseDown -> OnMove (hook)", "OnMove", Draggable, [](Game& g) { g.Press(110, 110); }},
    {"CastMember::MouseUp -> Clicked (hook)", "Clicked", Sprite, [](Game& g) { g.Click(110, 110); }},
    {"CastMember::MouseUp -> OnMouseUp (hook)", "OnMouseUp", Sprite, [](Game& g) { g.Click(110, 110); }},
    {"CastMember::MouseMove -> OnMouseOver (hook)", "OnMouseOver", Sprite, [](Game& g) { g.Hover(110, 110); }},
    {"CastMember::MouseDrag -> OnMouseExit (hook)", "OnMouseExit", Sprite,
     [](Game& g) {
         // This sprite may not be dragged, so it stays at (100, 100) while the pointer goes to
         // (400, 400) and leaves it. A draggable one would follow the pointer.
         g.Press(110, 110);
         g.DragTo(400, 400);
     }},
    {"CastMember::MouseDrag -> OnMouseEnter (hook)", "OnMouseEnter", Sprite,
     [](Game& g) {
         g.Press(110, 110);
         g.DragTo(400, 400);
         // Entering needs an exit before it, so the pointer starts on the sprite, leaves it and
         // comes back.
         g.DragTo(110, 110);
     }},
};

// Timed behaviours and their cues.
const Row kTimedRows[] = {
    {"CastMember::HandleMove -> CueListener::Cue (move ended)", "Cue 1", Sprite,
     [](Game& g) {
         // Asks for the cue before the move begins; the listener that hears it was set by Sprite.
         g.sprite->SetMoveCue();
         g.sprite->MoveTo(200, 100, 60, false, 0.0f);
         g.stage.Run(200);
     }},
    {"CastMember::DoTimeCue -> CueListener::Cue (time)", "Cue 2", Sprite,
     [](Game& g) {
         g.sprite->SetTimeCue(60);
         g.stage.Run(200);
     }},
    {"CastMember::DoBlinkState -> CueListener::Cue (blink done)", "Cue 3", Sprite,
     [](Game& g) {
         g.sprite->SetBlinkCue();
         g.sprite->SetBlinkRate(20);
         g.sprite->Blink(1);
         g.stage.Run(300);
     }},
    {"CastMember::HandleScaleAndRotate -> CueListener::Cue (scale done)", "Cue 4", Sprite,
     [](Game& g) {
         g.sprite->ScaleTo(2.0f, 60, g.listener, 0.0f);
         g.stage.Run(200);
     }},
    {"CastMember::HandleScaleAndRotate -> CueListener::Cue (rotate done)", "Cue 5", Sprite,
     [](Game& g) {
         g.sprite->RotateTo(90.0f, 60, g.listener);
         g.stage.Run(200);
     }},
    {"CastMember::DoAlpha -> CueListener::Cue (fade done)", "Cue 6", Sprite,
     [](Game& g) {
         g.sprite->FadeOut(0, 60, g.listener);
         g.stage.Run(200);
     }},
    {"CastMemberImage::CyclingEnded -> CueListener::Cue (cycle ended)", "Cue 12", Sprite,
     [](Game& g) {
         // The cast holds because this row's setup is Sprite, which makes a GameSprite, and that
         // derives from CastMemberImage.
         auto* s = static_cast<CastMemberImage*>(g.sprite);
         s->SetCycleCue();
         s->Cycle(60, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0);
         g.stage.Run(200);
     }},
};

// The sprite's own hooks reached by its timed behaviours.
const Row kTimedHookRows[] = {
    {"CastMember::MoveTo -> StartMoving (hook)", "StartMoving", Sprite,
     [](Game& g) {
         g.sprite->MoveTo(200, 100, 60, TT_START_END_SLOW, 1.0f);
         g.stage.Run(200);
     }},
    {"CastMember::HandleMove -> OnMove (hook)", "OnMove", Sprite,
     [](Game& g) {
         g.sprite->MoveTo(200, 100, 60, false, 0.0f);
         g.stage.Run(200);
     }},
    {"CastMember::SetScale -> OnScale (hook)", "OnScale", Sprite,
     [](Game& g) {
         // No listener is passed here, as the row waits for the sprite's own hook and not for a
         // cue.
         g.sprite->ScaleTo(2.0f, 60, nullptr, 0.0f);
         g.stage.Run(200);
     }},
    {"CastMember::DoAlpha -> OnAlpha (hook)", "OnAlpha", Sprite,
     [](Game& g) {
         g.sprite->FadeOut(0, 60, nullptr);
         g.stage.Run(200);
     }},
    {"CastMemberImage::Animate -> OnLooped (hook)", "OnLooped", Sprite,
     [](Game& g) {
         static_cast<CastMemberImage*>(g.sprite)->Loop(20);
         g.stage.Run(300);
     }},
    {"CastMemberImage::HandleCycle -> OnCycle (hook)", "OnCycle", Sprite,
     [](Game& g) {
         static_cast<CastMemberImage*>(g.sprite)->Cycle(60, 1, CYCLE_FORWARD, CYCLE_STOP_LAST, 0);
         g.stage.Run(200);
     }},
};

// Leaving the cast at the end of the frame.
const Row kRemovalRows[] = {
    {"CastMember::RemovedFromCast -> RemoveListener::Remove (deleted)", "Remove", Sprite,
     [](Game& g) {
         // Only asks for the deletion; the frames that follow carry it out and bring the call.
         // With Victim::TheSprite the listener then deletes a sprite that is already being
         // removed.
         g.level->SafeDelete(g.sprite);
         g.stage.Run(60);
     }},
    {"CastMember::RemovedFromCast -> RemoveListener::Remove (kept)", "Remove", Sprite,
     [](Game& g) {
         g.sprite->SetCast(nullptr);
         g.stage.Run(60);
         // Out of the cast, the sprite is no longer deleted with the level, so this row must do
         // it. The pointer is not null even after the listener deleted the sprite, hence the test
         // on victim.
         if (g.victim != Victim::TheSprite) delete g.sprite;  // the game's own again
     }},
};

// Animation scripts: their listener, the member's state hook and hooks reached by commands.
const Row kScriptRows[] = {
    {"CastMember::DoScript -> DoState (hook)", "DoState",
     [](Game& g) { Scripted(g, "[State0]\nMove=120,100\nChangeNextState=20\n"); },
     [](Game& g) { g.stage.Run(200); }},
    {"CastMemberImage::DoState -> CueListener::CuePoint", "CuePoint",
     [](Game& g) { Scripted(g, "[State0]\nCuePoint=4\nDone=1\n"); }, [](Game& g) { g.stage.Run(200); }},
    {"CastMemberImage::DoState -> CueListener::Cue (script done)", "Cue 13",
     [](Game& g) { Scripted(g, "[State0]\nDone=1\n"); }, [](Game& g) { g.stage.Run(200); }},
    {"CastMemberImage::DoState (Move command) -> OnMove (hook)", "OnMove",
     [](Game& g) { Scripted(g, "[State0]\nMove=120,100\nMoveTo=200,100\nMoveToTime=40\nFadeTo=100\n"); },
     [](Game& g) { g.stage.Run(200); }},
    {"CastMemberImage::DoState (Alpha command) -> OnAlpha (hook)", "OnAlpha",
     [](Game& g) { Scripted(g, "[State0]\nAlpha=100\nScale=2\nBlink=1\nChangeNextState=20\n"); },
     [](Game& g) { g.stage.Run(200); }},
};

// The game of one row; true when the awaited call came.
bool Play(const Row& row, Victim victim) {
    Game g(victim, row.awaited);
    row.setUp(g);
    // Lets the new sprite go through some frames first, so that calls belonging to its setup are
    // over before arming.
    g.stage.Run(40);
    g.armed = true;
    row.play(g);
    // Runs on after the deletion, so that a pointer left behind in the screen or the cast gets
    // used while the child can still fail on it.
    g.stage.Run(100);
    // Whatever is left goes through the screen once more.
    if (g.stage.screen != nullptr && g.level != nullptr && g.other != nullptr) g.other->Move(310, 310, true);
    g.stage.Run(40);
    g.stage.CheckScreen();
    // The value is taken before the Game is destroyed, but the destructor runs before the caller
    // sees it, so an error during clean-up also fails the row.
    return g.heard > 0;
}

// A sheet that goes before the sprites showing it: each row is a game that deletes it (or
// lets a button delete it) while another sprite still shows it. The survivor goes on
// through frames, a click and its own deletion, and drops the picture it can no longer
// show.
struct SheetRow {
    const char* order;
    // Must bring about the sheet's deletion, at once or through a later frame, and return a sprite
    // that is still alive.
    std::function<CastMemberImage*(Game&, ImageResource*)> play;  // the survivor
};

const SheetRow kSheetRows[] = {
    {"two buttons built from one sheet; the first goes through its cast",
     [](Game& g, ImageResource* sheet) {
         auto* first = new CastMemberButton(g.level, 1, 100, 100, 5, sheet);
         auto* second = new CastMemberButton(g.level, 2, 200, 100, 5, sheet);
         second->Loop(20);
         g.stage.Run(60);
         // The test never deletes this sheet itself. It goes with the first button in the frames
         // that SheetGoesFirst runs next, while the second is still looping over it.
         g.level->SafeDelete(first);
         return second;
     }},
    {"the game deletes the sheet it built a button from",
     [](Game& g, ImageResource* sheet) {
         auto* button = new CastMemberButton(g.level, 1, 200, 100, 5, sheet);
         button->SetButtonListener(g.listener);
         g.stage.Run(60);
         // The button has been on the screen for some frames by now, so the sheet disappears under
         // a picture already in use.
         delete sheet;
         return button;
     }},
    {"the game deletes the sheet under a looping image sprite",
     [](Game& g, ImageResource* sheet) {
         auto* sprite = new CastMemberImage(g.level, 200, 100, 5, sheet, 0, 0);
         sprite->Loop(20);
         g.stage.Run(60);
         delete sheet;
         return sprite;
     }},
};

bool SheetGoesFirst(const SheetRow& row) {
    // No call reports itself as "none" and the game is never armed, so the victim given here is
    // only a filler.
    Game g(Victim::AnotherSprite, "none");
    // A raw pointer, because each row decides who deletes the sheet; an owner here would delete it
    // again.
    auto* sheet = new ImageResource(4, 1, 40, 20, nullptr, false);
    for (int i = 0; i < 4; ++i) sheet->FillRect(Rectangle(i * 40, 0, 40, 20), Color(60 * i, 90, 200, 255));
    CastMemberImage* survivor = row.play(g, sheet);
    g.stage.Run(100);
    // Each row puts its survivor at (200, 100), so this click lands on it and misses the first
    // button at (100, 100).
    g.Click(210, 110);
    g.stage.Run(100);
    g.stage.CheckScreen();
    // Read before the survivor is deleted. All three must hold: no image, not visible and no
    // frames left to step through.
    const bool dropped = survivor->GetImage() == nullptr && !survivor->IsVisible() && survivor->GetNumFrames() == 0;
    delete survivor;
    return dropped;
}

// Every row with every victim, each in a process of its own.
void PlayAll(const Row* begin, const Row* end) {
    // Every row is played once for each of these, so the seven input rows alone start 35
    // processes.
    const Victim victims[] = {Victim::TheSprite, Victim::TheCast, Victim::TheScreen, Victim::AnotherSprite,
                              Victim::TheListener};
    for (const Row* row = begin; row != end; ++row) {
        for (Victim victim : victims) {
            const ChildResult r = RunInChild([&] {
                CheckScreens() = true;
                // Status 3 is kept for a call that never came, which tells a row that tests
                // nothing from a crash. _Exit skips exit handlers, but Play has returned, so its
                // Game is already destroyed.
                if (!Play(*row, victim)) std::_Exit(3);
            });
            // Does not stop the loop, so one failing pair leaves the others to run. Exit status 1
            // reads "exit status 1", while status 3 prints its sentence without the number.
            EXPECT_TRUE(r.exited && r.status == 0)
                << row->callout << ", deleting " << Name(victim) << ": "
                << (r.exited ? (r.status == 3 ? "the call never came" : "exit status ") : "signal ")
                << (r.status == 3 ? "" : std::to_string(r.status)) << "\n"
                << r.err.substr(0, 1500);
        }
    }
}

}  // namespace

TEST(SpriteCallOut, InputToListeners) { PlayAll(std::begin(kInputRows), std::end(kInputRows)); }
TEST(SpriteCallOut, DragsAndDrops) { PlayAll(std::begin(kDragRows), std::end(kDragRows)); }
TEST(SpriteCallOut, MouseHooks) { PlayAll(std::begin(kMouseHookRows), std::end(kMouseHookRows)); }
TEST(SpriteCallOut, TimedBehaviours) { PlayAll(std::begin(kTimedRows), std::end(kTimedRows)); }
TEST(SpriteCallOut, TimedHooks) { PlayAll(std::begin(kTimedHookRows), std::end(kTimedHookRows)); }
TEST(SpriteCallOut, Removal) { PlayAll(std::begin(kRemovalRows), std::end(kRemovalRows)); }
TEST(SpriteCallOut, AnimationScripts) { PlayAll(std::begin(kScriptRows), std::end(kScriptRows)); }
// Has no victims to go through, so each row runs once. Status 3 here means that the survivor still
// held its picture, was visible or had frames left.
TEST(SpriteCallOut, SheetGoesFirst) {
    for (const SheetRow& row : kSheetRows) {
        const ChildResult r = RunInChild([&] {
            CheckScreens() = true;
            if (!SheetGoesFirst(row)) std::_Exit(3);
        });
        EXPECT_TRUE(r.exited && r.status == 0)
            << row.order << ": " << (r.exited ? "exit status " : "signal ") << r.status << "\n"
            << r.err.substr(0, 1500);
    }
}
