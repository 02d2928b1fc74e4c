#include "game/Commands.h"

#include "game/Board.h"
#include "game/Counters.h"
#include "game/Game.h"
#include "game/GameApp.h"
#include "game/GameFiles.h"
#include "game/GameListener.h"
#include "game/GameShell.h"
#include "game/GameTransition.h"
#include "game/Input.h"
#include "game/Oracles.h"
#include "game/Process.h"
#include "game/Victims.h"

#include "app/ConfigFileGame.h"
#include "media/Channel.h"
#include "media/ImageResources.h"
#include "media/Music.h"
#include "media/Sound.h"
#include "options/OptionsDialog.h"
#include "stage/CastMemberAnimationManager.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberTextImage.h"
#include "stage/CastMemberTooltip.h"

#include "support/CommandOracle.h"

#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace gamefuzz {

namespace {

CastMember* Target(const Ctx& c) {
    const int n = g->board.empty() ? 0 : static_cast<int>(g->board.size());
    const int pick = g_in.Pick(n + 1);
    if (pick == 0 && c.sprite != nullptr) return c.sprite;
    if (n == 0) return nullptr;
    return g->board[(pick + n - 1) % n].get();
}

Cast* SomeCast(const Ctx& c) {
    switch (g_in.Pick(3)) {
        case 0: return g->shell ? g->shell->GetMenuCast() : nullptr;
        case 1: return g->shell ? g->shell->GetGameCast() : nullptr;
        default: return c.cast;
    }
}

bool AdoptsPictures(CastMemberImage* image) {
    return dynamic_cast<CastMemberTextImage*>(image) != nullptr ||
           dynamic_cast<CastMemberAnimationManager*>(image) != nullptr ||
           dynamic_cast<CastMemberTooltip*>(image) != nullptr;
}

const int kShellStates[] = {SHELL_GAME_START,   SHELL_BACK_TO_MENU, SHELL_QUIT_REQUEST, SHELL_MENU_CAST,
                            SHELL_GAME_CAST,    SHELL_RESTART,      SHELL_GAME_DESTROY, SHELL_MENU_FADE_OUT,
                            SHELL_GAME_LOADING_THREAD, SHELL_QUIT};

// What the command oracle is to find after a command (given inside a hook).
tyvo::test::GivenCommand Given(tyvo::test::GivenCommand::Kind kind) { return tyvo::test::GivenCommand(kind); }

// A fade is expected, but for the one the table replaces: given to a dialog that has a
// fade-in time in a hook its show calls (OnAlpha as the show sets its alpha, OnMove as it
// places it, the attach), where the show's own fade-in, which comes after, takes its place;
// for one a hidden sprite refuses (a blink's off time), which its blink's next step does
// not bring back when it shows the sprite; and for one a dialog refuses while its closing's
// fade-out blocks its fades (in that fade's OnAlpha, or after, until it is shown again).
void ExpectFade(CastMember* t, const tyvo::test::GivenCommand& given) {
    if (tyvo::test::ShowFadesInAfter(t) || tyvo::test::RefusesFade(t) || tyvo::test::ClosingBlocksFades(t)) Forget(t);
    else Expect(t, given);
}

// A sound's loops: once, a few times, or until the game stops it (once the input is spent).
int SoundLoops() {
    static const int loops[] = {0, 3, -1};
    const int n = loops[g_in.Pick(3)];
    if (n < 0) g->looping = true;
    return n;
}

// A fade's time, short enough for the mixer (which fades in real time) to end it in a game.
int FadeTime() {
    static const int ms[] = {5, 30, 150, 600};
    return ms[g_in.Pick(4)];
}

// The mixer's state a sound command met, as coverage of its own: the player's sound volume
// below full, and the channel list grown by the command. Where a sound plays depends on both
// (a channel the list grows by starts at the mixer's full volume), and neither shows in the
// library's code coverage: the first of two edits that bring a sound onto a new channel under
// a lowered volume would otherwise gain nothing, and be dropped. Each state is a slot of its
// own beside the rows', its acts the commands (libFuzzer reads the counters).
void NoteSoundState(int cmd, int channelsBefore) {
    static const size_t kBelowFull = RowSlot("(a sound command, the sound volume below full)");
    static const size_t kGrew = RowSlot("(a sound command, the channels grown)");
    static const size_t kGrewBelowFull = RowSlot("(a sound command, the channels grown, the sound volume below full)");
    if (!OnMain()) return;
    const bool grew = Channel::ChannelCount() > channelsBefore;
    const bool below = Sound::GetSystemVolume() < MIX_MAX_VOLUME;
    if (grew || below) g_rowActs[grew ? (below ? kGrewBelowFull : kGrew) : kBelowFull][kCommand + cmd] = 1;
}

bool IsSoundCommand(int cmd) {
    return cmd == kSound || cmd == kSoundState || cmd == kSoundWaited || cmd == kManySounds || cmd == kSoundFadeIn ||
           cmd == kInOrder;
}

}  // namespace

void Command(const Ctx& c, size_t slot) {
    using tyvo::test::GivenCommand;
    GameListener* l = g->listener.get();
    AnimationManager* screen = c.screen != nullptr ? c.screen : Primary();
    const int cmd = g_in.Pick(kCommands);
    static const bool trace = std::getenv("TYVO_GAME_FUZZ_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "frame %d: command %d\n", g->frames, cmd);
    Acted(slot, kCommand + cmd);
    const int channelsBefore = Channel::ChannelCount();
    if (IsSpriteCommand(cmd)) {
        CastMember* t = Target(c);
        if (t == nullptr) return;
        auto* image = dynamic_cast<CastMemberImage*>(t);
        // Each command is expected before it is given: a call it makes into the game may
        // give the sprite another command, which then takes its place.
        switch (cmd) {
            case kHide:
                // The table replaces a Hide given to a dialog as it is shown: the show's last
                // step, after the hooks it calls, shows it.
                if (tyvo::test::ShowUnderWay(t)) Forget(t);
                else Expect(t, Given(GivenCommand::Hide));
                t->Hide();
                break;
            case kShow:
                // The table replaces a Show given as the sprite's own fade to hide ends: the
                // fade's end hides it once the hook returns.
                if (g_answering == "CastMember::OnAlpha" && t == c.sprite && tyvo::test::EndingFadeHides(t)) Forget(t);
                else Expect(t, Given(GivenCommand::Show));
                t->Show();
                break;
            case kFadeIn: {
                GivenCommand given(GivenCommand::FadeIn);
                ExpectFade(t, given);
                t->FadeIn(255, 50 + g_in.Pick(400), l);
                break;
            }
            case kFadeOut: {
                GivenCommand given(GivenCommand::FadeOut);
                given.alpha = 0;
                ExpectFade(t, given);
                t->FadeOut(0, 50 + g_in.Pick(400), l);
                break;
            }
            case kMoveTo: {
                GivenCommand given(GivenCommand::MoveTo);
                given.x = g_in.Pick(400);
                given.y = g_in.Pick(300);
                const unsigned int time = g_in.Pick(500);
                // A move of no time is over at once; the table replaces a move given in a
                // drop that is answered false (the sprite goes home).
                if (time > 0 && g_answering != "CastMember::Dragged") Expect(t, given);
                else Forget(t);
                t->SetMoveCue();
                t->MoveTo(given.x, given.y, time, false, 0.0f);
                break;
            }
            case kSetCast: {
                GivenCommand given(GivenCommand::SetCast);
                given.cast = SomeCast(c);
                tyvo::test::ShowPlacesInScreenCast(given, t);
                Expect(t, given);
                t->SetCast(given.cast);
                break;
            }
            case kChangeState: {
                GivenCommand given(GivenCommand::ChangeState);
                given.state = g_in.Pick(4);
                Expect(t, given);
                t->ChangeState(given.state);
                break;
            }
            case kSafeDelete:
                Forget(t);
                if (Cast* cast = t->GetCast()) cast->SafeDelete(t);
                break;
            case kRemoveAll:
                Forget(nullptr);
                if (Cast* cast = t->GetCast(); cast != nullptr && !SparedCast(cast)) cast->RemoveAll();
                break;
            case kTimeCue: t->SetTimeCue(g_in.Pick(300)); break;
            case kFrameSequence: {
                if (image == nullptr) break;
                GivenCommand given(GivenCommand::NewFrameSequence);
                const bool none = g_in.Pick(2) == 0 && !Known("no-frames");
                given.frames = none ? "None" : "3,2,1,0";
                Expect(t, given);
                if (none)
                    image->NewFrameSequence(nullptr, 0, false);
                else
                    image->NewFrameSequence("3,2,1,0");
                break;
            }
            case kStopLooping:
                if (image != nullptr) image->StopLooping(g_in.Pick(4));
                break;
            case kLoop:
                if (image != nullptr) image->Loop(10 + g_in.Pick(100), g_in.Pick(3), 0, 0);
                break;
            case kImageResource:
                // The game's shared sheet, to a sprite that keeps a private copy of what it is
                // given: one that adopts its pictures (a text's, a nested screen's) would
                // take the sheet over and free it.
                if (image != nullptr && !AdoptsPictures(image))
                    image->SetImageResource(g->sheet, g_in.Pick(4), 0, false);
                break;
            case kCycle:
                if (image != nullptr) image->SetCycleCue();
                if (image != nullptr)
                    image->Cycle(50 + g_in.Pick(300), g_in.Pick(3), CycleType(g_in.Pick(2)), CycleStopType(0), 0);
                break;
            case kScale: {
                GivenCommand given(GivenCommand::ScaleTo);
                given.scale = 0.5f + g_in.Pick(3) * 0.5f;
                given.scaleY = 1.0f;
                const int time = g_in.Pick(300);
                if (time > 0) Expect(t, given);  // a scale of no time is over at once
                else Forget(t);
                t->ScaleTo(given.scale, time, l, given.scaleY);
                break;
            }
            case kRotate: t->RotateTo(float(g_in.Pick(360)), g_in.Pick(300), l); break;
            case kBlink: t->Blink(1 + g_in.Pick(3)); break;
            case kCancelDrag: {  // a drag refused ("not your turn")
                // The release owes the listener the end of a drag under way only while the
                // sprite may be dragged: a start it heard of a sprite the game has since made
                // undraggable, or of a drag no longer under way, stands for nothing now.
                Cast* cast = t->GetCast();
                if (!t->AllowDragging() || cast == nullptr || cast->GetDragObj() != t) g->dragsHeard.erase(t);
                Expect(t, Given(GivenCommand::CancelDragging));
                t->CancelDragging();
                break;
            }
            case kFadeHide: {
                GivenCommand given(GivenCommand::FadeHide);
                given.alpha = 0;
                ExpectFade(t, given);
                t->FadeHide(50 + g_in.Pick(400), l);
                break;
            }
        }
        return;
    }
    // Commands that move or change many sprites at once leave nothing to expect of one.
    switch (cmd) {
        case kPause: case kResume: case kPauseAudio: case kResumeAudio:
        case kScreenSetCast: case kBuildBoard: case kEmptyCast: case kToOtherCast:
            Forget(nullptr);
            break;
        default: break;
    }
    switch (cmd) {
        case kPause:
            if (g->app) g->app->PauseGame(false, g_in.Pick(2) == 1);
            break;
        case kResume:
            if (g->app) g->app->UnPauseGame(false);
            break;
        case kScreenFadeIn:
            if (screen) (void)screen->FadeIn(g_in.Pick(300), l, g_in.Pick(2) == 1);
            break;
        case kScreenFadeOut:
            if (screen) (void)screen->FadeOut(g_in.Pick(300), l, g_in.Pick(2) == 1);
            break;
        case kScreenFadeTo:
            if (screen) (void)screen->FadeTo(g_in.Pick(256), g_in.Pick(300), l, g_in.Pick(2) == 1);
            break;
        case kScreenSetCast:
            if (screen) screen->SetCast(SomeCast(c));
            break;
        case kTransition:
            if (screen && g->transitions.size() < 8) {
                auto* t = new GameTransition(screen, nullptr, 50 + g_in.Pick(300), l);
                g->transitions.push_back(t);
                t->Start();
            }
            break;
        case kShowDialog:
            // A show places the dialog and drops a fade left from before: what was asked of a
            // dialog that is not up gives way to it.
            if (g->dialog && !g->dialog->IsShown()) Forget(static_cast<CastMember*>(g->dialog.get()));
            if (g->dialog) g->dialog->Show(0, g_in.Pick(2) * 200, -1, -1, g_in.Pick(2) == 1);
            break;
        case kDetachDialog:
            if (g->dialog) g->dialog->Detach();
            break;
        case kShellState:
            // A delay below 1 asks for no change at all: the state would only be named.
            if (g->shell) {
                const int state = kShellStates[g_in.Pick(10)];
                ExpectState(g->shell.get(), state);
                g->shell->ChangeState(state, 1 + g_in.Pick(100));
            }
            break;
        case kQuitNow:
            Application::Quit(0);
            break;
        case kTimerStart:
            if (Timer* timer = g->LiveTimer()) timer->Start(50 + g_in.Pick(500), 20 + g_in.Pick(100));
            break;
        case kTimerStop:
            if (Timer* timer = g->LiveTimer()) timer->Stop(g_in.Pick(2) == 1);
            break;
        case kTimerPause:
            if (Timer* timer = g->LiveTimer()) timer->Pause();
            break;
        case kTimerResume:
            if (Timer* timer = g->LiveTimer()) timer->Unpause();
            break;
        case kTimerAdd:
            if (Timer* timer = g->LiveTimer()) timer->Add(g_in.Pick(300), true);
            break;
        case kSound:
            if (g->sound != nullptr) SoundPlayed(g->sound->Play(0, l), l);
            break;
        case kLoader:
            if (g->loader == nullptr && g->app) {
                g->loaderPlan = g_in.Pick(3);
                if (Known("own-loader")) g->loaderPlan = 0;
                g->loader = new LoadingThread(g->app.get(), LOADING_THREAD_OTHER, true, "", "");
            }
            break;
        case kBuildBoard:
            if (c.cast != nullptr) BuildBoard(c.cast);
            break;
        case kKeyNow:
            if (screen) (void)screen->KeyDown(SDLKey(SDLK_a + g_in.Pick(26)), KMOD_NONE, 'a');
            break;
        case kEmptyCast:
            if (c.cast != nullptr && !SparedCast(c.cast)) c.cast->RemoveAll();
            break;
        case kToOtherCast:
            if (Cast* cast = SomeCast(c); cast != nullptr && cast != c.cast) {
                if (CastMember* t = Target(c)) t->SetCast(cast);
            }
            break;
        case kAnimScript:  // an animation script on a picture: a cue point, or a text
            if (auto* image = dynamic_cast<CastMemberImage*>(Target(c))) {
                ConfigFile* script = g->scripts[g_in.Pick(Game::kScripts)];
                if (script != nullptr) image->StartNewAnimation(script, l, 0);
            }
            break;
        case kOfferUpdate:
            if (GameShellSide* side = ShellSide()) side->OfferUpdate();
            break;
        case kModeless:  // the dialog shown modeless or modal
            if (g->dialog) g->dialog->SetModeless(g_in.Pick(2) == 1);
            break;
        case kAccepts:
            if (l != nullptr) l->accepts = g_in.Pick(2) == 1;
            break;
        case kDraggable:  // a sprite held down rather than dragged: the mouse leaves and enters it
            if (CastMember* t = Target(c)) t->AllowDragging(g_in.Pick(2) == 1);
            break;
        case kScreenMode:  // full screen toggled: the mode changes at the end of the next frame's paint
            if (AnimationManager* primary = Primary()) primary->SetScreenMode(g_in.Pick(2) == 1);
            break;
        case kSoundState:  // a sound by name that changes the listener's state when it ends
            SoundPlayed(Sound::Play("end", l, g_in.Pick(4), 1 + g_in.Pick(100)), l);
            break;
        case kSaveGame:  // a saved game, with the game's own data after its header
            if (g->app) g->app->WriteRichSavedGame("save", "sav", "fuzz", 0, "", "");
            break;
        case kDeleteTransition:  // the game's newest transition deleted, early or in its own cue 8
            if (!g->transitions.empty()) {
                ScreenTransition* t = g->transitions.back();
                g->transitions.pop_back();
                delete t;
            }
            break;
        case kMoreControls:  // the layout dialog's next controls, added to it
            if (auto* d = dynamic_cast<CastMemberDialog*>(g->layoutDialog.get());
                d != nullptr && g->layout != nullptr && !Known("more-controls"))
                (void)d->AddControlsFromConfig(g->layout, "more");
            break;
        case kTakeIn:  // a sprite taken in by another cast as it stands, shown (Cast::Add, not SetCast)
            if (CastMember* t = Target(c)) {
                Cast* cast = SomeCast(c);
                if (cast == nullptr || cast == t->GetCast()) break;
                GivenCommand given(GivenCommand::SetCast);
                given.cast = cast;
                tyvo::test::ShowPlacesInScreenCast(given, t);
                Expect(t, given);
                cast->Add(t);
            }
            break;
        case kSoundWaited:  // a sound played and waited out (a slow hook): its end cue is due when the
                            // next sound starts, and reaches the game from inside that start
            if (g->sound != nullptr && !g_isCopy) {
                const int channel = g->sound->Play(0, l);
                if (channel >= 0) WaitForSounds(channel);
            }
            break;
        case kAddText:  // a line of text added to the game's dialog (the dialog asks whether it will do)
            if (g->dialog) (void)g->dialog->AddText("more", 10, 60 + g_in.Pick(40));
            break;
        case kStoreLoader:  // the image store's pictures loaded on a loading thread, while the game asks the
                            // store for a picture again and again until they are in (both threads note the
                            // pictures that failed to load)
            if (g->loader == nullptr && g->app) {
                g->loader = new LoadingThread(g->app.get(), LOADING_THREAD_IMAGES, true, "pictures", "");
                const char* key = g_in.Pick(2) == 0 ? "storelost1" : "storebtn";
                for (int asked = 0; asked < 100 && g->loader->IsRunning(); ++asked) (void)ImageResources::Get(key);
            }
            break;
        case kClearControls:  // the layout dialog emptied: its controls and items go
            if (auto* d = dynamic_cast<CastMemberDialog*>(g->layoutDialog.get()); d != nullptr && !Known("more-controls"))
                d->Clear();
            break;
        case kPauseAudio:  // the game's pause with its audio, from its pause button or not
            if (g->app) {
                g->app->PauseGame(true, g_in.Pick(2) == 1);
                GamePausedAudio();
            }
            break;
        case kResumeAudio:
            if (g->app) g->app->UnPauseGame(true);
            break;
        case kManySounds: {  // many sounds at once: past the mixer's first channels, past every channel
            static const int counts[] = {4, 12, 40, 64};
            const int count = counts[g_in.Pick(4)];
            const int loops = SoundLoops();
            const bool byName = g_in.Pick(2) == 1;
            for (int i = 0; i < count; ++i) {
                // A play may hand a pending end cue to the listener, whose answer may delete it.
                GameListener* const now = g->listener.get();
                if (byName) SoundPlayed(Sound::Play("end", loops, now, -1, 0), now);
                else if (g->sound != nullptr) SoundPlayed(g->sound->Play(loops, now), now);
            }
            break;
        }
        case kSoundFadeIn: {  // a sound faded in by name: a registered one, a group's, one that does not
                              // decode, one nobody registered
            static const char* const names[] = {"end", "grp1", "bad", "nobody"};
            const char* name = names[g_in.Pick(4)];
            const int ms = FadeTime();
            const int loops = SoundLoops();
            const uint32_t since = SDL_GetTicks();
            const int channel = Sound::FadeIn(name, ms, loops, l, -1, 0);
            SoundPlayed(channel, l);
            SoundFadedIn(channel, ms, since);
            break;
        }
        case kSoundsFadeOut: {  // the sounds faded out, one channel or all
            const int channel = g_in.Pick(17) - 1;
            const int ms = FadeTime();
            if (channel < 0) Channel::FadeAll(ms);
            else Channel::FadeOutChannel(channel, ms);
            break;
        }
        case kInOrder: {  // the next of a group, in order
            const int loops = SoundLoops();
            const bool restart = g_in.Pick(2) == 1;
            SoundPlayed(Sound::PlayInOrder("grp", loops, l, -1, 0, restart, g_in.Pick(2) == 1), l);
            break;
        }
        case kMusic: {  // the music played, faded in or faded out
            if (g->music == nullptr) g->music = new Music("music.wav");
            const int how = g_in.Pick(3);
            const int ms = FadeTime();
            switch (how) {
            case 0:
                if (Music::Play(g->music, -1)) GameStartedMusic();
                break;
            case 1:
                if (Music::FadeIn(g->music, ms, -1, 0.0)) GameStartedMusic();
                break;
            default:
                Music::FadeOut(ms);
            }
            break;
        }
        case kVolume: {  // the player's sound or music volume, set from the options dialog when the
                         // menu shows it (as its slider reports a move), else as the dialog sets it
            static const int percents[] = {0, 50, 100};
            const bool music = g_in.Pick(2) == 1;
            const int percent = percents[g_in.Pick(3)];
            GameShellSide* side = ShellSide();
            if (auto* options = dynamic_cast<OptionsDialog*>(side != nullptr ? side->ShownOptions() : nullptr)) {
                options->DialogItemSet(options->GetID(), music ? 51 : 50, percent, false);
            } else if (g->app) {
                const int volume = OptionsDialog::PercentToVolume(percent);
                if (g->app->gameConfig != nullptr) {
                    if (music) g->app->gameConfig->SetMusicVolume(volume, false);
                    else g->app->gameConfig->SetSoundsVolume(volume, false);
                }
                if (music) g->app->SetVolumeMusic(volume);
                else g->app->SetVolumeSounds(volume);
            }
            if (!music) GameSetSoundVolume();
            break;
        }
        case kShowOptions:  // the menu's options dialog shown
            if (g->shell) g->shell->ShowOptions();
            break;
        case kGameFont: {  // a font of the game's own, opened (its file, or one the game lacks) and
                           // registered by a name, or taken back and closed: the shell's loading
                           // thread opens the fonts of its layouts and looks up the registered ones
                           // meanwhile
            static const char kName[] = "gamefont";
            if (!g->app || TTF_WasInit() == 0) break;
            if (Font* mine = ConfigFile::GetRegisteredFont(kName)) {
                ConfigFile::RemoveRegisteredFont(kName);
                delete mine;
            } else {
                const int pick = g_in.Pick(16);
                ConfigFile::RegisterFont(new Font(pick < 8 ? kFontFile : "nofont.ttf", 10 + pick % 8), kName);
            }
            break;
        }
        case kToReceiver:  // a sprite handed to the receiver, gliding to it
            if (CastMember* t = Target(c); t != nullptr && l != nullptr) {
                // The glide is a move as kMoveTo's: it takes the place of a move the sprite
                // was given in a step this answer is inside of (a script's move whose
                // StartMoving hands the sprite to the receiver).
                GivenCommand given(GivenCommand::MoveTo);
                given.x = 300;
                given.y = 230;
                const unsigned int time = 50 + g_in.Pick(300);
                if (g_answering != "CastMember::Dragged") Expect(t, given);
                else Forget(t);
                t->SetReceiver(l);
                t->MoveTo(given.x, given.y, time, false, 0.0f);
            }
            break;
    }
    if (IsSoundCommand(cmd)) NoteSoundState(cmd, channelsBefore);
}

}  // namespace gamefuzz
