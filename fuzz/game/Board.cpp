/*
 * Puts a varied set of sprites, two dialogs and a timer on a cast and ties them to the game's
 * listeners, so that later hooks, answers and commands have something to act on. What it makes is
 * recorded in g, where the command code finds its targets. A build can be repeated: sprites and
 * the item dialog are added anew each time, while the listeners, nested script, layout dialog and
 * timer are made only when g holds none.
 */
#include "game/Board.h"

#include "game/Game.h"
#include "game/GameApp.h"
#include "game/GameDialog.h"
#include "game/GameListener.h"
#include "game/GameNested.h"
#include "game/NestedScript.h"
#include "game/Process.h"
#include "game/SpriteHooks.h"

#include "dialogs/CastMemberDialogResizable.h"
#include "foundation/Color.h"
#include "foundation/Dimension.h"
#include "stage/CastMemberButton.h"
#include "stage/CastMemberText.h"
#include "stage/CastMemberTextInput.h"

#include <SDL.h>

#include <initializer_list>

namespace gamefuzz {

namespace {

using LayoutDialog = Hooks<CastMemberDialogResizable>;
using ImageSprite = ImageHooks<CastMemberImage>;
using ButtonSprite = ImageHooks<CastMemberButton>;
using PlainSprite = Hooks<CastMember>;
using TextSprite = Hooks<CastMemberText>;
using InputSprite = Hooks<CastMemberTextInput>;

// Needs g->listener to be set already; BuildBoard sees to that before its first sprite.
void Listen(CastMember* m) {
    GameListener* l = g->listener.get();
    m->SetCueListener(l);
    m->SetDraggingListener(l);
    m->SetRemoveListener(l);
}

}  // namespace

// Does nothing without a video surface, whose pixel format the picture takes. The picture is also
// kept in g->walls, as the cast is only lent it.
void Wall(Cast* cast) {
    if (!Known("no-background") || cast == nullptr || cast->GetBackground() != nullptr) return;
    if (SDL_Surface* video = SDL_GetVideoSurface()) {
        g->walls.push_back(new Image(std::string("wall.bmp"), video->format));
        cast->SetKeptBackground(g->walls.back());
    }
}

void BuildBoard(Cast* cast) {
    if (cast == nullptr || g == nullptr || !g->app) return;
    // Set ahead of the next check, so a build refused for a full board or a missing font or sheet
    // still counts as built.
    g->built = true;
    // A build adds seven entries: from an empty board, with nothing else changing it, builds pass
    // at 0, 7, 14, 21, 28 and 35 entries and stop at 42.
    if (g->board.size() > 40 || g->font == nullptr || g->sheet == nullptr) return;
    // Raised only after the last early return, so no path leaves it set. Play still counts the
    // calls made meanwhile towards the frame's chosen ones, but does not answer them.
    g->building = true;
    if (!g->listener) g->listener = new GameListener;
    if (!g->otherListener) g->otherListener = new GameListener;
    GameListener* l = g->listener.get();
    Wall(cast);
    // What varies with the frame the board is built in, so that building reads no input.
    l->accepts = (g->frames & 1) != 0;
    cast->SetInputCatcher(l);
    cast->SetDialogAttachListener(l);
    cast->AddReceiver(l);
    cast->AddReceiver(g->otherListener.get());
    if (AnimationManager* screen = cast->GetAnimationManager()) screen->SetMouseMoveListener(l);
    const Color white(255, 255, 255, 255);
    const Color black(0, 0, 0, 255);

    auto* plain = new PlainSprite(cast, 40, 40, 5);
    plain->SetDimensions(40, 40);
    auto* picture = new ImageSprite(cast, 120, 40, 6, g->sheet, 0, 0);
    picture->NewFrameSequence("0,1,2,3,2,1");
    picture->Loop(50, -1, 0, 0);
    auto* button = new ButtonSprite(cast, 3, 200, 40, 7, new ImageResource("img/btn.bmp", 4, 1, nullptr, false, false));
    button->SetButtonListener(l);
    auto* text = new TextSprite(cast, "score", g->font, white, white, black, 100, 280, 40, 8);
    text->SetButtonListener(l);
    // Made without arguments, so font, cast and position are given by hand, unlike its neighbours.
    auto* input = new InputSprite();
    input->Init(g->font, 120, 8);
    input->SetCast(cast);
    input->Move(40, 120, true);
    input->SetKeyListener(l);
    auto* nested = new GameNested(static_cast<Framework*>(g->app.get()), cast, Dimension(60, 40), 200, 120, 4, true);
    for (CastMember* m : std::initializer_list<CastMember*>{plain, picture, button, text, input, nested}) {
        Listen(m);
        m->AllowDragging(true);
        m->MoveBackOnNoReceiver(true);
        g->board.emplace_back(m);
    }
    // Between 100 and 499: at frame 12, 444 % 400 is 44, giving 144.
    plain->SetTimeCue(100 + (g->frames * 37) % 400);
    // A tooltip each on the plain sprite and the button, up while the pointer rests there.
    plain->SetTooltipCfg("tip.cfg");
    button->SetTooltipCfg("tip.cfg");
    // The nested screen runs only while its host shows, and renders only what changed: a
    // looping picture of its own keeps it repainting. Its cast owns the picture.
    nested->Show();
    if (AnimationManager* inner = nested->GetSecondaryAnim(); inner != nullptr && inner->GetCast() != nullptr) {
        auto* spinner = new CastMemberImage(inner->GetCast(), 5, 5, 1, g->sheet, 0, 0);
        spinner->NewFrameSequence("0,1,2,3");
        spinner->Loop(50, -1, 0, 0);
        // While an earlier script stands, a later build's nested screen gets the picture but no
        // script.
        if (!g->nestedScript) {
            auto* script = new NestedScript(&g->clock, inner);
            g->nestedScript = script;
            inner->SetScript(script);
            script->ChangeState(1, 1);
        }
    }
    if (!g->layoutDialog) {
        g->layout = g->layout != nullptr ? g->layout : new ConfigFile("cfg/danim.cfg", false, false, false, false);
        auto* layout = new LayoutDialog(g->layout, cast, 9, nullptr, l);
        // Stored before Init, so the checks below can ask the handle, not the bare pointer,
        // whether the dialog is still there.
        g->layoutDialog = layout;
        layout->Init(g->layout, "dialog");
        // Modeless: the board under it still takes the player's presses.
        if (g->layoutDialog) layout->SetModeless(true);
        if (g->layoutDialog) layout->Show(0, 0, -1, -1, false, 0);
    }

    auto* dialog = new GameDialog(cast, 7, nullptr, l);
    dialog->InitTextFont(g->font, white, 0, black);
    // The OK button: it asks the dialog whether it may close, and commits the items.
    DialogItem* ok = dialog->AddButton(std::string("img/btn.bmp"), 10, 10, DIALOG_EXIT_OK, 0);
    dialog->SetEnterKeyItem(ok);
    dialog->SetEscKeyItem(ok);
    dialog->AddCheckBox("box", 10, 40, 6, false, 8, true, nullptr);
    dialog->AddSlider(std::string("img/btn.bmp"), "img/btn.bmp", "img/btn.bmp", 50, false, 0, 10, 70, 9);
    // The newest dialog takes this place; earlier ones stay reachable through g->board.
    g->dialog = dialog;
    g->board.emplace_back(dialog);

    if (g->timer == nullptr) {
        g->timer = new Timer(&g->clock, 1, cast->GetAnimationManager(), l);
        g->timerLife = g->timer;
        // The first argument is 300, 600, 900 or 1200: frame 6 gives 900.
        g->timer->Start(300 + (g->frames % 4) * 300, 100);  // a round against the clock
    }
    g->building = false;
}

}  // namespace gamefuzz
