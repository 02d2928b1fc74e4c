#include "shell/AnimatedAppScript.h"

#include "app/ConfigFileSplash.h"
#include "app/Framework.h"
#include "foundation/CallOut.h"
#include "foundation/StringUtils.h"
#include "media/Canvas.h"
#include "media/Channel.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/Music.h"
#include "media/Sound.h"
#include "shell/AnimData.h"
#include "shell/KeyframeChange.h"
#include "shell/SpriteRunnerConfigFile.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberText.h"
#include "stage/ScreenTransitionCrossFade.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <set>

bool _playingSplash = false;

namespace {

std::vector<std::string> Fields(const std::string& argument) {
    std::vector<std::string> fields;
    StringUtils::SplitString(argument, ",", fields, false);
    return fields;
}

// Loop counts and sprite priorities: wide, but far from the int limits.
const double kMaxCount = 1000000;
// Zoom factors and rotations, kept well inside what a float holds.
const double kMaxFactor = 1000000;

// The leading number of text (blanks and a plus sign before it aside), as the splash file's
// numbers have always been read: "12px" reads 12, text without a number 0. False, with
// out unchanged, for a number outside [low, high] (NaN and infinities included), which no
// command can use.
bool LeadingNumber(const std::string& text, double low, double high, double& out) {
    const char* at = text.c_str();
    const char* end = at + text.size();
    while (at < end && (*at == ' ' || *at == '\t')) ++at;
    if (at < end && *at == '+') ++at;
    double v = 0.0;
    const std::from_chars_result read = std::from_chars(at, end, v);
    if (read.ec == std::errc::invalid_argument) v = 0.0;
    if (read.ec == std::errc::result_out_of_range || !(v >= low && v <= high)) return false;
    out = v;
    return true;
}

// Whether text (blanks around it and a plus sign before it aside) is a number and nothing
// else; a field left empty counts as one, as a missing field does.
bool PlainNumber(const std::string& text) {
    const char* at = text.c_str();
    const char* end = at + text.size();
    while (at < end && (*at == ' ' || *at == '\t')) ++at;
    if (at == end) return true;
    if (*at == '+') ++at;
    double v = 0.0;
    const std::from_chars_result read = std::from_chars(at, end, v);
    if (read.ec == std::errc::invalid_argument) return false;
    at = read.ptr;
    while (at < end && (*at == ' ' || *at == '\t')) ++at;
    return at == end;
}

// A command's argument, a key of the splash file, split at its commas. Its numbers are
// checked: a missing field reads 0, and so does a number outside the range the command can
// use, with a line naming the argument.
class Arguments {
public:
    Arguments(Debug& log, const std::string& text) : _log(log), _text(text), _fields(Fields(text)) {}
    size_t size() const { return _fields.size(); }
    const std::string& operator[](size_t i) const { return _fields[i]; }
    double Field(size_t i, double low, double high) const {
        double v = 0.0;
        if (i >= _fields.size()) return v;
        if (LeadingNumber(_fields[i], low, high, v)) {
            // A word reads 0 (and "12px" 12) as it always did, and is named, once per
            // command and field however often the splash runs it.
            if (!PlainNumber(_fields[i]) && FirstTime(i))
                _log.DebugVar2(DEBUG_INFO, "Splash command %s: field %zu is not a number: %.15g is used",
                               _text.c_str(), i + 1, v);
            return v;
        }
        _log.DebugVar2(DEBUG_INFO, "Splash command %s: field %zu is out of range (%.15g to %.15g): 0 is used",
                       _text.c_str(), i + 1, low, high);
        return 0.0;
    }
    int Number(size_t i, double low, double high) const { return static_cast<int>(Field(i, low, high)); }
    float Decimal(size_t i) const { return static_cast<float>(Field(i, -kMaxFactor, kMaxFactor)); }

private:
    bool FirstTime(size_t field) const {
        static std::set<std::string>* named = new std::set<std::string>;  // main thread only
        if (named->size() >= 4096) named->clear();
        return named->insert(_text + '\n' + std::to_string(field)).second;
    }
    Debug& _log;
    const std::string& _text;
    std::vector<std::string> _fields;
};

}  // namespace

AnimatedAppScript::AnimatedAppScript(Framework* framework, GameTime* time) : AppScript(framework, time) {
    _keptSprites.Add(splashSprites, subtitleSprite);
    SetName("AnimatedAppScript");
    if (Verbose()) DebugVar2(1, "AnimatedAppScript Constructor called");
}

AnimatedAppScript::~AnimatedAppScript() {
    // The application may be gone before its shell, its screen, game cast and audio
    // with it: then nothing fades and only what is left is freed.
    const bool appGone = _framework == nullptr;
    CleanUpAnimation(appGone ? 0 : 1);
    for (ScreenTransition* t : _crossFades) delete t;
    _crossFades.clear();
}

Cast* AnimatedAppScript::SplashCast() { return GetCast() != nullptr ? GetCast() : _currentCast; }

// ---- States and keys -------------------------------------------------------------------

void AnimatedAppScript::DoState(int state) {
    // The shell's states call the game's hooks, which may delete this script.
    if (!CallOut([&] { AppScript::DoState(state); }, this)) return;
    switch (state) {
        case 2:
            if (animationLoaded)
                ChangeState(3);
            else
                ChangeState(4, 50);
            break;
        case 3: {
            ++currentFrame;
            // A tick of 0 ms or less, or above a second, gives no frames: the first tick ends.
            const int total = splashConfig != nullptr ? splashConfig->FrameCount() : 0;
            if (currentFrame < total) {
                ChangeState(3, splashConfig->framemillis);
                CallOutLast([&] { ShowStuffAtFrame(); });
            } else {
                currentFrame = total;
                ChangeState(4, 500);
            }
            break;
        }
        case 4:
            if (_playingSplash) {
                _playingSplash = false;
                ChangeState(6);
            }
            break;
        case 5:
            ChangeState(4);
            break;
        default:
            break;
    }
}

bool AnimatedAppScript::KeyUp(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric) {
    // The shell's keys reach the game's hooks, which may delete this script: a key it
    // took with it is handled.
    bool handled = false;
    if (!CallOut([&] { handled = Script::KeyUp(key, mod, character, alphanumeric); }, this)) return true;
    if (handled) return true;
    if ((key == SDLK_RETURN || key == SDLK_SPACE || key == SDLK_ESCAPE) && GetState() == 3) {
        ChangeState(5, 10);
        return true;
    }
    return false;
}

void AnimatedAppScript::CreateSplashObjects() {
    _playingSplash = true;
    BeginAnimation("cfg/splashanim.cfg", false);
    if (!CallOut([&] { SetupSprites(); }, this)) return;
    // The splash waits out its fade-in before it plays; a fade time of 0 (no fade) means
    // no wait, and a delay below 1 would never fire and hold the splash for ever.
    int wait = _splashConfig != nullptr ? _splashConfig->fadeTime : 1;
    if (wait < 1) {
        DebugVar2(DEBUG_INFO, "Splash: [background] fadetime %d; the splash plays from the next frame", wait);
        wait = 1;
    }
    ChangeState(2, wait);
}

void AnimatedAppScript::DeleteSplashObjects() {
    if (!CallOut([&] { CleanUpAnimation(1); }, this)) return;
    delete splashMusic;
    splashMusic = nullptr;
}

// ---- Loading ---------------------------------------------------------------------------

void AnimatedAppScript::BeginAnimation(std::string file, bool yieldWhileLoading) {
    currentFrame = 0;
    splashConfig = new SpriteRunnerConfigFile(file);
    if (splashConfig->background == "0") {
        animationLoaded = false;
        return;
    }
    animationLoaded = true;
    const std::vector<std::string> listed = splashConfig->GetSectionsThatStartWith("frame");
    const std::set<std::string> sections(listed.begin(), listed.end());
    for (const std::string& section : sections) {
        // "frame<frame>" or "frame<frame>-<sprite>": a frame no animation reaches, or a
        // sprite beyond the file's table, makes the section one that never runs.
        const std::string numbers = section.substr(5);
        const size_t dash = numbers.find('-');
        double frameNumber = 0.0, spriteNumber = 0.0;
        if (!LeadingNumber(numbers.substr(0, dash), 0, ConfigFile::kMaxTime, frameNumber) ||
            (dash != std::string::npos &&
             !LeadingNumber(numbers.substr(dash + 1), 0, SpriteRunnerConfigFile::kMaxAnimations, spriteNumber))) {
            DebugVar2(DEBUG_INFO, "%s [%s]: the frame is not one of 0 to %d or the sprite not one of 0 to %d; "
                      "the section is not read", file.c_str(), section.c_str(), ConfigFile::kMaxTime,
                      SpriteRunnerConfigFile::kMaxAnimations);
            continue;
        }
        const int frame = static_cast<int>(frameNumber);
        const int sprite = static_cast<int>(spriteNumber);
        for (const std::string& key : splashConfig->GetKeysInSection(section)) {
            // -1, no command, for a code that names none.
            const int code = splashConfig->ValueAsIndex(section, key, -1, SPLASH_SOUND + 1);
            AddKeyframeChange(frame, code, key, sprite);
            if (yieldWhileLoading) SDL_Delay(5);
        }
    }
    for (AnimData* entry : splashConfig->animData) {
        auto* sheet = new ImageResource(resourcePrefix + entry->img, std::max(1, entry->frames), 1,
                                        entry->transparency == 2 ? PerPixelFormat : nullptr, true, false);
        splashImages.push_back(new Image(sheet, 0, 0, true, false));
        if (yieldWhileLoading) SDL_Delay(5);
    }
}

void AnimatedAppScript::AddKeyframeChange(int frame, int code, std::string argument, int sprite) {
    auto found = keyframes.find(frame);
    if (found != keyframes.end()) {
        std::vector<KeyframeChange*>& changes = found->second;
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            KeyframeChange* old = *it;
            if (old == nullptr || old->code != code || old->sprite != sprite) continue;
            if (old->argument == argument) return;
            if (Verbose()) DebugVar2(1, "DELETING DUPLICATE FRAME!! %d", code);
            const std::string oldArgument = old->argument;
            changes.erase(it);
            delete old;
            // The table is never written back, so the superseded line stays in the file.
            if (splashConfig != nullptr) {
                char section[40];
                snprintf(section, sizeof section, "frame%05d-%05d", frame, sprite);
                splashConfig->DeleteKey(section, oldArgument);
            }
            break;
        }
    }
    auto* change = new KeyframeChange;
    change->sprite = sprite;
    change->code = code;
    change->argument = argument;
    keyframes[frame].push_back(change);
}

void AnimatedAppScript::DeleteKeyFrame(int frame) {
    auto found = keyframes.find(frame);
    if (found == keyframes.end()) return;
    for (KeyframeChange* change : found->second) delete change;
    keyframes.erase(found);
}

// ---- Sprites ---------------------------------------------------------------------------

void AnimatedAppScript::SetupSprites() {
    Cast* cast = SplashCast();
    if (splashConfig != nullptr) {
        for (size_t i = 0; i < splashImages.size() && i < splashConfig->animData.size(); ++i) {
            AnimData* entry = splashConfig->animData[i];
            auto* sprite = new CastMemberImage(cast, splashImages[i], entry->pos.x, entry->pos.y, entry->pri, false);
            // The game's override may delete the sprite, or this script; a deleted sprite
            // keeps its place in the list (the frame sections name sprites by place).
            const Lifeline::Watch life = sprite->Watched();
            if (!CallOut([&] { GetDefaultStuff(static_cast<int>(i), sprite, entry); }, this)) return;
            if (life.Alive()) {
                sprite->DeleteOnRemovedFromCast(true);
                sprite->AllowInput(false);
                sprite->AllowDragging(false);
                sprite->AllowClicks(false);
            }
            splashSprites.push_back(life.Alive() ? sprite : nullptr);
        }
    }
    ResetGlobalAnimationDefaults();
}

void AnimatedAppScript::GetDefaultStuff(int index, CastMemberImage* sprite, AnimData* entry) {
    if (sprite == nullptr || entry == nullptr) return;
    sprite->SetID(index + 100);
    sprite->SetName(entry->img);
    if (entry->img == "0") return;
    // The sprite tells its hooks of the move and the new look; a game may delete the
    // sprite, or this script, there.
    if (!CallOut([&] { sprite->Move(entry->pos.x, entry->pos.y, true); }, this, sprite)) return;
    if (!CallOut([&] { sprite->SetAlpha(entry->alpha); }, this, sprite)) return;
    if (entry->transparency == 1) sprite->UseTransparency(true);
    if (entry->loops != 0)
        sprite->Loop(entry->speed, entry->loops < 0 ? -1 : entry->loops, entry->begindelay, entry->loopdelay);
    else
        sprite->StopLooping(0);
    sprite->Show(entry->visible);
    sprite->UseSmoothing(entry->smooth);
    if (entry->rotmillis >= 1)
        sprite->Rotate(entry->rotation, entry->rotmillis);
    else if (entry->rotation != 0.0f || sprite->GetRotation() != 0.0f)
        sprite->RotateTo(entry->rotation, 0, nullptr);
    if (!(entry->scale == 1.0f && sprite->GetScaleX() == 1.0f && sprite->GetScaleY() == 1.0f))
        sprite->ScaleTo(entry->scale, 0, nullptr, 0.0f);
    if (entry->mirror == "h")
        sprite->MirrorHorizontal(true);
    else if (entry->mirror == "v")
        sprite->MirrorVertical(true);
    else {
        sprite->MirrorHorizontal(false);
        sprite->MirrorVertical(false);
    }
    if (!entry->sequence.empty())
        CallOutLast([&] { ProcessSpriteCommand(sprite, SPRITE_FRAME_SEQUENCE, entry->sequence); });
}

void AnimatedAppScript::ResetGlobalAnimationDefaults() {
    Cast* cast = SplashCast();
    if (cast != nullptr) cast->ZoomBackground(1.0f, 0, 0);
    if (Music::IsPlaying()) Music::Stop();
    Channel::StopAll();
    if (CastMemberText* subtitle = subtitleSprite) {
        if (!CallOut([&] { subtitle->SetText(""); }, this, cast)) return;
    }
    // Without an animation there is no background picture to load.
    if (!animationLoaded || splashConfig == nullptr || cast == nullptr) return;
    if (cast->GetBackground() == splashBackground) cast->SetBackground(static_cast<Image*>(nullptr));
    delete splashBackground;
    splashBackground = new Image(resourcePrefix + splashConfig->background, nullptr);
    Color strip = splashConfig->bgcolor;
    cast->SetBackgroundOffset(splashConfig->bgoffset, strip);
    cast->SetBackground(splashBackground);
}

// ---- Frames and commands ---------------------------------------------------------------

void AnimatedAppScript::ShowStuffAtFrame() {
    const int frame = currentFrame;
    auto found = keyframes.find(frame);
    if (found == keyframes.end()) return;
    // A command (the game's override among them) may enter or replace changes of this
    // frame, delete the frame, or delete this script: the walk goes over a watched copy,
    // passes over a change deleted or taken out of the frame meanwhile, and ends once the
    // script is gone.
    const std::vector<WatchedPtr<KeyframeChange>> walk(found->second.begin(), found->second.end());
    for (const WatchedPtr<KeyframeChange>& kept : walk) {
        KeyframeChange* change = kept.get();
        if (change == nullptr) continue;
        found = keyframes.find(frame);
        if (found == keyframes.end()) return;
        if (std::find(found->second.begin(), found->second.end(), change) == found->second.end()) continue;
        CastMemberImage* sprite = nullptr;
        if (change->sprite >= 0 && static_cast<size_t>(change->sprite) < splashSprites.size())
            sprite = splashSprites[static_cast<size_t>(change->sprite)];
        const int code = change->code;
        const std::string argument = change->argument;
        if (!CallOut([&] { ProcessSpriteCommand(sprite, code, argument); }, this)) return;
    }
}

void AnimatedAppScript::CommandFrameSequence(CastMemberImage* sprite, const std::string& argument) {
    if (argument.find(',') == std::string::npos) {
        const int frame = Arguments(*this, argument).Number(0, -1, kMaxCount);
        if (frame == -1)
            sprite->NewFrameSequence(static_cast<int*>(nullptr), 0, false);
        else
            sprite->StopLooping(frame);
        return;
    }
    const Arguments fields(*this, argument);
    const int last = std::max(0, sprite->GetNumFrames() - 1);
    std::vector<int> frames;
    for (size_t i = 0; i < fields.size(); ++i) frames.push_back(std::clamp(fields.Number(i, 0, kMaxCount), 0, last));
    if (!sprite->GetLooping()) sprite->Loop(100, -1, 0, 0);
    sprite->NewFrameSequence(frames.data(), static_cast<int>(frames.size()), true);
}

void AnimatedAppScript::ProcessSpriteCommand(CastMemberImage* sprite, int code, std::string argument) {
    if (code >= SPRITE_VISIBILITY && code <= SPRITE_SMOOTHING && sprite == nullptr) {
        // A frame section naming a sprite the splash file does not list.
        DebugVar2(1, "Splash command %d for a sprite that does not exist: %s", code, argument.c_str());
        return;
    }
    const Arguments f(*this, argument);
    Cast* cast = SplashCast();
    try {
        switch (code) {
            case SPRITE_VISIBILITY: {
                std::string word = argument;
                int ms = 1000;
                int level = -1;
                if (f.size() > 1) {
                    word = f[0];
                    ms = f.Number(1, 0, ConfigFile::kMaxTime);
                    level = f.size() > 2 ? f.Number(2, -1, 255) : -1;
                }
                if (word == "show") {
                    sprite->Show();
                } else if (word == "hide") {
                    sprite->Hide();
                } else if (word == "fadein") {
                    if (level == -1) {
                        if (!CallOut([&] { sprite->SetAlpha(0); }, this, sprite)) return;
                        sprite->Show();
                        level = 255;
                    }
                    sprite->FadeIn(level, static_cast<unsigned int>(std::max(ms, 0)), nullptr);
                } else if (word == "fadeout") {
                    if (level == -1) {
                        if (!CallOut([&] { sprite->SetAlpha(255); }, this, sprite)) return;
                        sprite->Show();
                    }
                    sprite->FadeOut(0, static_cast<unsigned int>(std::max(ms, 0)), nullptr);
                }
                break;
            }
            case SPRITE_ALPHA:
                sprite->SetAlpha(f.Number(0, 0, 255));
                break;
            case SPRITE_PRIORITY:
                sprite->SetPriority(f.Number(0, -kMaxCount, kMaxCount), false);
                break;
            case SPRITE_MOVE:
                // The game hears of the move (StartMoving) and may end the sprite or the shell.
                if (!CallOut([&] {
                        sprite->MoveTo(f.Number(0, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate),
                                       f.Number(1, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate),
                                       static_cast<unsigned int>(f.Number(2, 0, ConfigFile::kMaxTime)), false, 1.0f);
                    }, this, sprite))
                    return;
                break;
            case SPRITE_SCALE:
                sprite->ScaleTo(f.Decimal(0), f.Number(1, 0, ConfigFile::kMaxTime), nullptr, 0.0f);
                break;
            case SPRITE_ROTATE:
                if (f.Number(0, -kMaxFactor, kMaxFactor) == 0 && f.Number(1, -ConfigFile::kMaxTime, ConfigFile::kMaxTime) == 0)
                    sprite->StopRotating(false);
                else
                    sprite->Rotate(static_cast<float>(f.Number(0, -kMaxFactor, kMaxFactor)), f.Number(1, -ConfigFile::kMaxTime, ConfigFile::kMaxTime));
                break;
            case SPRITE_ROTATE_TO:
                sprite->RotateTo(static_cast<float>(f.Number(0, -kMaxFactor, kMaxFactor)), f.Number(1, 0, ConfigFile::kMaxTime), nullptr);
                break;
            case SPRITE_LOOP:
                sprite->Loop(f.Number(0, 0, ConfigFile::kMaxTime), f.Number(1, -kMaxCount, kMaxCount), 0, 0);
                break;
            case SPRITE_FRAME_SEQUENCE:
                CommandFrameSequence(sprite, argument);
                break;
            case SPRITE_MIRROR:
                if (argument == "v") {
                    sprite->MirrorVertical(true);
                } else if (argument == "h") {
                    sprite->MirrorHorizontal(true);
                } else if (argument == "off") {
                    sprite->MirrorHorizontal(false);
                    sprite->MirrorVertical(false);
                }
                break;
            case SPRITE_SMOOTHING:
                sprite->UseSmoothing(argument != "off");
                break;
            case SPLASH_CROSS_FADE: {
                if (splashConfig == nullptr || _framework == nullptr) break;
                const std::string file = argument.empty() ? splashConfig->background : argument;
                splashBackground = new Image(resourcePrefix + file, nullptr);
                auto* fade = new ScreenTransitionCrossFade(_framework->primaryManager, splashBackground, 1000, nullptr);
                fade->DeletePrevBackgroundImage();
                fade->Start();
                _crossFades.push_back(fade);
                break;
            }
            case SPLASH_MUSIC: {
                std::string file = argument;
                int ms = 0;
                int count = -1;
                double position = 0.0;
                if (f.size() > 1) {
                    file = f[0];
                    ms = f.Number(1, 0, ConfigFile::kMaxTime);
                    count = f.size() > 2 ? f.Number(2, -kMaxCount, kMaxCount) : -1;
                    position = f.Field(3, 0, ConfigFile::kMaxTime / 1000);
                }
                if (file == "fadeout") {
                    Music::FadeOut(ms);
                    break;
                }
                delete splashMusic;
                splashMusic = Music::LoadMusic(resourcePrefix + file);
                if (ms > 0)
                    Music::FadeIn(splashMusic, ms, count, position);
                else
                    Music::Play(splashMusic, count);
                break;
            }
            case SPLASH_BACKGROUND: {
                if (splashConfig == nullptr || cast == nullptr) break;
                if (cast->GetBackground() == splashBackground) cast->SetBackground(static_cast<Image*>(nullptr));
                delete splashBackground;
                splashBackground =
                    new Image(resourcePrefix + (argument.empty() ? splashConfig->background : argument), nullptr);
                cast->SetBackground(splashBackground);
                break;
            }
            case SPLASH_SUBTITLE:
                if (CastMemberText* subtitle = subtitleSprite) {
                    subtitle->SetText(argument);
                } else if (splashConfig != nullptr && splashConfig->subtitleFont != nullptr && cast != nullptr) {
                    subtitle = new CastMemberText(cast, argument, splashConfig->subtitleFont, splashConfig->subtitleCol,
                                                  splashConfig->subtitleCol, splashConfig->subtitleShadowCol,
                                                  splashConfig->subtitleWidth, splashConfig->subtitlePos.x,
                                                  splashConfig->subtitlePos.y, 0);
                    subtitleSprite = subtitle;
                    subtitle->DeleteOnRemovedFromCast(true);
                    const SpriteRunnerConfigFile* config = splashConfig;
                    if (!CallOut([&] {
                            subtitle->SetDropShadow(config->subtitleShadow.x, config->subtitleShadow.y,
                                                    config->subtitleShadowCol, 64);
                        }, this, subtitle))
                        return;
                    subtitle->Justify(splashConfig->subtitleJustify, true);
                    subtitle->SetName("Subtitle");
                    subtitle->Show();
                }
                break;
            case SPLASH_BACKGROUND_ZOOM:
                if (cast != nullptr) cast->ZoomBackground(f.Decimal(0), f.Number(1, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate), f.Number(2, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate));
                break;
            case SPLASH_SOUND: {
                std::string name = argument;
                int loops = 0;
                if (f.size() > 1) {
                    name = f[0];
                    loops = f.Number(1, -kMaxCount, kMaxCount);
                }
                Sound*& sound = splashSounds[name];
                if (sound == nullptr) sound = Sound::LoadSound(resourcePrefix + name, false);
                if (sound != nullptr) sound->Play(loops, nullptr);
                break;
            }
            default:
                break;
        }
    } catch (...) {
        // A command that fails has no further effect; the animation goes on.
    }
}

// ---- Clean-up --------------------------------------------------------------------------

void AnimatedAppScript::CleanUpAnimation(int fade) {
    if (fade != 0) {
        Channel::FadeAll(500);
        if (Music::IsPlaying()) {
            Music::FadeOut(1000);
            SDL_Delay(500);
        }
        SDL_Delay(500);
    }
    if (splashConfig != nullptr) {
        // Taking a sprite out reaches the game's hooks, which may delete other sprites (read
        // afresh at each step) or this script (whose own clean-up then frees the rest).
        for (size_t i = 0; i < splashSprites.size(); ++i) {
            CastMemberImage* sprite = splashSprites[i];
            if (sprite == nullptr) continue;
            Cast* owner = sprite->GetCast();
            if (owner != nullptr && owner->Contains(sprite) && !CallOut([&] { owner->Remove(sprite, false); }, this))
                return;
        }
        for (auto& entry : splashSounds) delete entry.second;
        for (Image* image : splashImages) delete image;
        while (!keyframes.empty()) DeleteKeyFrame(keyframes.begin()->first);
        delete splashConfig;
        splashConfig = nullptr;
    }
    splashSprites.clear();
    splashImages.clear();
    splashSounds.clear();
    keyframes.clear();
    delete splashMusic;
    splashMusic = nullptr;
    if (CastMemberText* subtitle = subtitleSprite) {
        subtitle->Hide();
        Cast* owner = subtitle->GetCast();
        if (!CallOut([&] {
                if (owner != nullptr)
                    owner->SafeDelete(subtitle);
                else
                    delete subtitle;
            }, this))
            return;
    }
    subtitleSprite = nullptr;
    // A cast still showing the picture must not paint it after it is gone.
    for (Cast* cast : {static_cast<Cast*>(&_menuCast), _gameCast})
        if (cast != nullptr && splashBackground != nullptr && cast->GetBackground() == splashBackground)
            cast->SetBackground(static_cast<Image*>(nullptr));
    delete splashBackground;
    splashBackground = nullptr;
}
