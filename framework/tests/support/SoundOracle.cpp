#include "support/SoundOracle.h"

#include "support/FormatText.h"
#include "support/PrivateField.h"
#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "media/Audio.h"
#include "media/Channel.h"
#include "media/Music.h"
#include "media/Sound.h"
#include "options/OptionsDialog.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberImage.h"

#include <algorithm>
#include <iterator>

namespace tyvo::test {

namespace {

// The piece the music stream last started is the library's own (Music keeps it private): the
// oracle reads it (support/PrivateField.h) to tell a piece started under the game's pause (its
// pause menu's, the shell's menu music: these may play) from the piece the pause holds. The mixer
// plays a new piece over a held one with no silence between that the oracle could see.
struct CurrentPiece {
    using Type = Mix_Music**;
};
const Mix_Music* PieceStarted() { return *PrivateField<CurrentPiece>::pointer; }

// The fields that say what a sprite's animation script waits for, read through pointers to
// protected members (the oracle watches sprites of any class, so it cannot derive from them).
struct ImageFields : CastMemberImage {
    static constexpr std::string CastMemberImage::*stateSection = &ImageFields::_currentStateStr;
    static constexpr int CastMemberImage::*soundCueState = &ImageFields::_soundCueState;
    static constexpr ConfigFile* CastMemberImage::*script = &ImageFields::_animConfig;
    static constexpr int CastMember::*nextState = &ImageFields::_nextState;
    static constexpr int CastMember::*stateDelay = &ImageFields::_stateDelay;
};

// The checks in a row, in frames that hand cues out, that a refused play's cue may take
// before it is reported (whatever the grace frames).
constexpr int kOwedCueChecks = 3;

// The value of a sprite's SoundCueState while none is pending.
constexpr int kNoCueState = -999;

// A fault as the sound oracle reports it.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    return "sound oracle: " + FormatText(format, args...);
}

// The volume the mixer holds for a volume the library was given: it takes 0 to 128 and
// leaves a channel alone for a negative one (-1: nothing is checked then).
int MixerVolume(int volume) { return volume < 0 ? -1 : std::min(volume, MIX_MAX_VOLUME); }

// What a channel plays, for a report.
std::string Named(Channel* c) {
    if (c == nullptr || c->GetCueName().empty()) return "a sound";
    return "the sound \"" + c->GetCueName() + "\"";
}

std::string SpriteName(const CastMember* m) {
    std::string name = const_cast<CastMember*>(m)->GetName();
    return name.empty() ? "a sprite" : "the sprite " + name;
}

}  // namespace

template struct TakePrivateField<CurrentPiece, &Music::current>;

SoundOracle::SoundOracle(Framework* app) : _watched(app) {
    _listeners.reserve(kChannels + 1);
    _waiting.reserve(16);
    _waitingNext.reserve(16);
}

SoundOracle::SoundOracle(AnimationManager* screen) : _watched(screen) {
    _listeners.reserve(kChannels + 1);
    _waiting.reserve(16);
    _waitingNext.reserve(16);
}

void SoundOracle::GamePausedAudio() {
    _audioHeld = true;
    if (Audio::GetFrequency() == 0) return;
    Audio::Lock lock;
    const int mixed = std::min(Mix_AllocateChannels(-1), static_cast<int>(kChannels));
    for (int n = 0; n < kChannels; ++n) {
        _heldPlay[n] = n < mixed && Mix_Playing(n) != 0;
        _heldStarts[n] = n < Channel::ChannelCount() ? Channel::GetChannel(n)->GetStarts() : 0;
    }
    _heldMusic = Mix_PlayingMusic() != 0;
    _heldPiece = PieceStarted();
}

void SoundOracle::SoundVolumeSet() {
    _volumeSince = std::max(_volumeSince, MixerVolume(Sound::GetSystemVolume()));
    // The volume set lands on every channel at once, mid-fade too: the fades' climbs start over.
    std::fill(std::begin(_fadeMs), std::end(_fadeMs), 0);
}

void SoundOracle::FadeInStarted(int channel, int ms, Uint32 since) {
    if (channel < 0 || channel >= kChannels || channel >= Channel::ChannelCount() || ms <= 0) return;
    _fadeStarts[channel] = Channel::GetChannel(channel)->GetStarts();
    _fadeMs[channel] = ms;
    _fadeSince[channel] = since;
    _fadeVolume[channel] = Sound::GetSystemVolume();
}

void SoundOracle::PlayAnswered(int channel, const CueListener* listener) {
    if (channel >= 0 || listener == nullptr) return;
    const CueListener* followed = _owedListenerAlive.Alive() ? _owedListener : nullptr;
    if (followed != listener) {
        _owedListener = listener;
        _owedListenerAlive = listener->ListenerWatched();
        _owedCues = 0;
        _owedChecks = 0;
    }
    ++_owedCues;
}

void SoundOracle::EndCueHeard(const CueListener* listener) {
    if (_owedCues == 0 || !_owedListenerAlive.Alive() || _owedListener != listener) return;
    --_owedCues;
    _owedChecks = 0;
}

std::string SoundOracle::Check() {
    AnimationManager* screen = _watched.Get();
    Framework* app = _watched.App();
    // A game that deleted its primary screen hears its cues once it shows another.
    _cuesGoOut = app == nullptr || screen != nullptr;
    // Checked with or without a device: the primary screen hands refused plays' cues out either way.
    const std::string owed = CheckOwedCues(screen);
    // A closed device plays nothing (and has no channels to ask about).
    if (!owed.empty() || Audio::GetFrequency() == 0) return owed;
    // The game's hold on the audio lasts as long as its pause.
    if (_audioHeld && (screen == nullptr || !screen->PauseMode())) _audioHeld = false;
    const bool focusAway = app != nullptr && !app->inputFocus;
    const bool held = focusAway || _audioHeld;
    const char* why = focusAway ? "the focus is away" : "the game's pause holds its audio";
    if (!_audioHeld) {
        std::fill(std::begin(_heldPlay), std::end(_heldPlay), false);
        _heldMusic = false;
    }

    std::string fault;
    {
        // One look at the mixer: its thread ends sounds and moves fades under this lock.
        Audio::Lock lock;
        const int mixed = std::min(Mix_AllocateChannels(-1), static_cast<int>(kChannels));
        for (int n = 0; n < mixed && fault.empty(); ++n) {
            // A held sound that ended is over: what plays there next is the pause's own, also
            // when it started before the held one was seen to end.
            if (Mix_Playing(n) == 0 ||
                (n < Channel::ChannelCount() && Channel::GetChannel(n)->GetStarts() != _heldStarts[n]))
                _heldPlay[n] = false;
            fault = CheckChannel(n, focusAway || (held && _heldPlay[n]), why);
        }
        if (Mix_PlayingMusic() == 0 || PieceStarted() != _heldPiece) _heldMusic = false;
        if (fault.empty()) fault = CheckMusic(focusAway || (held && _heldMusic), why);
    }
    if (fault.empty() && (_endCues || _owners)) fault = CheckMembers(screen);
    _volumeSince = MixerVolume(Sound::GetSystemVolume());
    return fault;
}

std::string SoundOracle::CheckChannel(int n, bool held, const char* why) {
    Channel* c = n < Channel::ChannelCount() ? Channel::GetChannel(n) : nullptr;
    const bool playing = Mix_Playing(n) != 0;
    const bool heard = playing && Mix_Paused(n) == 0;
    if (_pauses && heard) {
        if (held) return Format("channel %d plays %s while %s", n, Named(c).c_str(), why);
        if (c != nullptr && c->PausedHere())
            return Format("channel %d, which the game paused (Channel::Pause), plays %s again", n, Named(c).c_str());
    }
    const int wanted = MixerVolume(Sound::GetSystemVolume());
    if (c != nullptr && n < kChannels) {
        // A new play's fade aims at a volume the player set since the last check at the
        // earliest; a play seen before, at the highest set while it went on.
        const int ceiling = std::max(_volumeSince, wanted);
        // (A play is new when the library started one, or the channel was silent at the
        // last check.)
        if (c->GetStarts() != _ceilingStarts[n] || !_ceilingPlaying[n]) {
            _ceilingStarts[n] = c->GetStarts();
            _ceiling[n] = ceiling;
        } else {
            _ceiling[n] = std::max(_ceiling[n], ceiling);
        }
        _ceilingPlaying[n] = playing;
    }
    if (_volumes && playing && Mix_FadingChannel(n) == MIX_NO_FADING) {
        const int volume = Mix_Volume(n, -1);
        if (wanted >= 0 && volume != wanted)
            return Format("channel %d plays %s at volume %d where the player's sound volume is %d", n,
                          Named(c).c_str(), volume, wanted);
    }
    if (_volumes && playing && c != nullptr && n < kChannels) {
        const std::string fault = FadeInFault(n, c, _ceiling[n], wanted);
        if (!fault.empty()) return fault;
    }
    if (c == nullptr) return "";
    CueListener* listener = c->GetCueListener();
    // A sound started since the last look is another sound: its owner is its own (none, for
    // one played again without a listener), not the one of the sound before it.
    if (n < kChannels && c->GetStarts() != _starts[n]) {
        _starts[n] = c->GetStarts();
        _lateCue[n] = 0;
        _owner[n] = nullptr;
        _ownerAlive[n] = Lifeline::Watch();
        _ownerChunk[n] = nullptr;
        _orphaned[n] = 0;
    }
    // An ended sound's cue goes to its listener at the next render of the primary screen.
    if (_endCues && Late(_lateCue[n], _cuesGoOut && listener != nullptr && !playing && !c->PausedHere()))
        return Format("channel %d: %s has ended and its end cue has not come", n, Named(c).c_str());
    if (_owners) {
        const Mix_Chunk* chunk = playing ? Mix_GetChunk(n) : nullptr;
        if (listener != nullptr && playing) {
            if (_owner[n] != listener || !_ownerAlive[n].Alive()) {
                _owner[n] = listener;
                _ownerAlive[n] = listener->ListenerWatched();
            }
            _ownerChunk[n] = chunk;
            _orphaned[n] = 0;
        } else if (listener == nullptr && _ownerAlive[n].Gone() && playing && chunk == _ownerChunk[n]) {
            // Deleted with its cue pending, and its sound goes on. The library ends such a
            // sound where it hands out the end cues, in the primary screen's frame: while the
            // application has no primary screen it plays on, and is late only from the frames
            // of the next one.
            if (Late(_orphaned[n], _cuesGoOut))
                return Format("channel %d plays %s on after the listener it was to tell of its end was deleted", n,
                              Named(c).c_str());
        } else {
            // Ended, replaced, or let go by the game (its listener detached while it lived).
            _owner[n] = nullptr;
            _ownerAlive[n] = Lifeline::Watch();
            _ownerChunk[n] = nullptr;
            _orphaned[n] = 0;
        }
    }
    return "";
}

std::string SoundOracle::FadeInFault(int n, Channel* c, int ceiling, int wanted) {
    if (Mix_FadingChannel(n) != MIX_FADING_IN || ceiling < 0) return "";
    const int volume = Mix_Volume(n, -1);
    if (volume > ceiling)
        return Format("channel %d fades %s in up to volume %d where the player's sound volume is %d", n,
                      Named(c).c_str(), volume, wanted);
    // The mixer's fade-in stands at its aim times the share of the fade gone by: above the
    // ceiling's share it aims higher. The volume the player sets lands on the channel as it is
    // (and is told apart by its value, as a set the game did not report may come unseen).
    if (_fadeMs[n] <= 0 || _fadeStarts[n] != c->GetStarts() || _fadeVolume[n] != Sound::GetSystemVolume()) return "";
    const Uint32 gone = SDL_GetTicks() - _fadeSince[n];
    const int share = static_cast<int>(static_cast<long long>(ceiling) * gone / _fadeMs[n]);
    if (volume > share + 1 && volume != wanted)
        return Format("channel %d fades %s in to volume %d after %u of its %d ms, which aims above the player's "
                      "sound volume %d",
                      n, Named(c).c_str(), volume, gone, _fadeMs[n], wanted);
    return "";
}

std::string SoundOracle::CheckFadeIn(int channel) {
    if (!_volumes || channel < 0 || channel >= kChannels || channel >= Channel::ChannelCount() ||
        Audio::GetFrequency() == 0)
        return "";
    Channel* c = Channel::GetChannel(channel);
    Audio::Lock lock;
    if (Mix_Playing(channel) == 0) return "";
    // The ceiling the next check gives the play.
    const int wanted = MixerVolume(Sound::GetSystemVolume());
    int ceiling = std::max(_volumeSince, wanted);
    if (c->GetStarts() == _ceilingStarts[channel] && _ceilingPlaying[channel])
        ceiling = std::max(ceiling, _ceiling[channel]);
    return FadeInFault(channel, c, ceiling, wanted);
}

std::string SoundOracle::CheckMusic(bool held, const char* why) {
    if (!Music::IsMusicOn() || Mix_PlayingMusic() == 0) return "";
    if (_pauses && held && Mix_PausedMusic() == 0) return Format("the music plays while %s", why);
    Framework* app = _watched.App();
    ConfigFileGame* settings = app != nullptr ? app->gameConfig : nullptr;
    if (!_volumes || settings == nullptr) return "";
    // A fade moves the mixer's own level, never the volume it was given.
    const int volume = Mix_VolumeMusic(-1);
    const int wanted = MixerVolume(settings->musicvol);
    // The settings keep at most 127 where a slider at its end asks the mixer for 128.
    const bool matches = volume == wanted || (wanted == 127 && volume == MIX_MAX_VOLUME);
    // The settings count only once applied (the shell does so at its start); a game that
    // never applies them plays at its own volume.
    if (!_musicSettingSeen) {
        _musicSettingSeen = matches;
        return "";
    }
    if (!matches) return Format("the music plays at volume %d where the player's music setting is %d", volume, wanted);
    return "";
}

std::string SoundOracle::CheckOwedCues(AnimationManager* screen) {
    if (_owedCues == 0) return "";
    if (!_owedListenerAlive.Alive()) {
        _owedCues = 0;
        return "";
    }
    // Frames without the focus, or paused, hand out no cue.
    Framework* app = _watched.App();
    const bool cuesGoOut =
        _cuesGoOut && (screen == nullptr || !screen->PauseMode()) && (app == nullptr || app->inputFocus);
    _owedChecks = cuesGoOut ? _owedChecks + 1 : 0;
    if (_refusedCues && _owedChecks > kOwedCueChecks)
        return Format("a sound the library did not play was to tell its listener of its end, and the cue has not come");
    return "";
}

std::string SoundOracle::CheckMembers(AnimationManager* screen) {
    // Who is told of a sound's end: every channel's listener, the null channel's too.
    _listeners.clear();
    const int count = Channel::ChannelCount();
    for (int n = 0; n < count; ++n)
        if (CueListener* l = Channel::GetChannel(n)->GetCueListener()) _listeners.push_back(l);
    std::string fault;
    if (count > 0) {
        // (Asked for only once the list exists: a finished application deleted it.)
        Channel* null = Channel::GetChannel(-2);
        CueListener* l = null != nullptr ? null->GetCueListener() : nullptr;
        if (l != nullptr) _listeners.push_back(l);
        // The null channel never hears of an end; once nothing plays its cue cannot come.
        if (_endCues && Late(_lateCue[kChannels], l != nullptr && Mix_Playing(-1) == 0))
            fault = Format("%s, played with every channel busy, promised its end cue and nothing plays any more: "
                           "the cue never comes",
                           Named(null).c_str());
    }

    Cast* cast = screen != nullptr ? screen->GetCast() : nullptr;
    _waitingNext.clear();
    // Whether the dialog of the preview last seen is still in the cast, and plays it still.
    bool dialogStays = false, previewSeen = false;
    if (cast != nullptr && fault.empty()) {
        for (CastMember* m : *cast->GetCastMembers()) {
            if (_owners) {
                if (auto* options = dynamic_cast<OptionsDialog*>(m)) {
                    if (options == _previewDialog && _previewOwner.Alive()) dialogStays = true;
                    Channel* preview = options->GetPreviewChannel();
                    const int n = preview != nullptr ? preview->GetChannelNum() : -1;
                    if (n >= 0 && Mix_Playing(n) != 0) {
                        previewSeen = dialogStays = true;
                        if (options != _previewDialog || !_previewOwner.Alive()) _previewOwner = options->Watched();
                        _previewDialog = options;
                        _previewChannel = n;
                        _previewChunk = Mix_GetChunk(n);
                        _previewOrphaned = 0;
                    }
                }
            }
            if (!_endCues) continue;
            auto* sprite = dynamic_cast<CastMemberImage*>(m);
            if (sprite == nullptr || sprite->*ImageFields::script == nullptr) continue;
            const std::string& section = sprite->*ImageFields::stateSection;
            // A change under way (the cue's own, among others) is the frame oracle's to see.
            if (section.empty() || sprite->*ImageFields::stateDelay >= 1 || sprite->*ImageFields::nextState != -1)
                continue;
            const CueListener* self = sprite;
            if (std::find(_listeners.begin(), _listeners.end(), self) != _listeners.end()) continue;
            const int state = sprite->GetState();
            // The script is read once for each state a sprite stands in: a state that waits
            // keeps waiting, and one that does not never will.
            const Waiting* before = nullptr;
            for (const Waiting& w : _waiting)
                if (w.sprite == m && w.state == state) before = &w;
            Waiting now{m, state, 1, false};
            if (before != nullptr) {
                now.waits = before->waits;
                now.count = before->count + 1;
            } else {
                now.waits = sprite->*ImageFields::soundCueState != kNoCueState ||
                            (sprite->ReadInt(section, "SoundCue", 0) != 0 &&
                             (sprite->ReadString(section, "SoundPlay", "0").size() > 1 ||
                              sprite->ReadString(section, "SoundPlayOneOf", "0").size() > 1));
            }
            _waitingNext.push_back(now);
            if (now.waits && now.count >= _grace && fault.empty())
                fault = Format("%s waits in state %d for the end of its sound, and no channel holds its cue: "
                               "the sound was refused without a word to it",
                               SpriteName(m).c_str(), state);
        }
    }
    _waiting.swap(_waitingNext);

    // The preview of a dialog that has left its cast. One that stays has ended its
    // preview when it no longer shows one: the channel is free for other sounds.
    if (_owners && !previewSeen && _previewChannel >= 0) {
        const bool goesOn = !dialogStays && Mix_Playing(_previewChannel) != 0 &&
                            Mix_GetChunk(_previewChannel) == _previewChunk;
        if (!goesOn) {
            _previewDialog = nullptr;
            _previewChannel = -1;
            _previewOwner = Lifeline::Watch();
            _previewOrphaned = 0;
        } else if (Late(_previewOrphaned, true) && fault.empty()) {
            fault = Format("channel %d plays the options dialog's slider preview on after the dialog %s", _previewChannel,
                           _previewOwner.Alive() ? "left its cast" : "was deleted");
        }
    }
    return fault;
}

}  // namespace tyvo::test
