// One sound-effect file in an SDL_mixer chunk, and the process-wide registry through
// which everything plays sounds by name.
//
// Configuration files register their name-to-sound tables and remove them when they
// go; the registry keeps copies, searched in registration order, and owns no sound.
// A sound group is the family of registered names "%s%d" of the group name and 1 to
// 20, played in order or at random without an immediate repeat.
#pragma once

#include <map>
#include <string>

#include "SDL_mixer.h"
#include "foundation/Debug.h"
#include "foundation/Lifeline.h"

class CueListener;

class Sound : public Debug {
public:
    // Loads at once unless defer; the volume starts at 128.
    Sound(const char* fileName, bool defer);
    ~Sound() override;
    static Sound* LoadSound(const std::string& fileName, bool defer);

    // Loads the file when no chunk is loaded yet, then applies the stored volume to a
    // loaded chunk. A failure leaves the chunk null (and the sound unplayable); the first
    // one logs the file and the mixer's reason.
    void Init();
    Mix_Chunk* GetChunk() const { return _chunk; }
    bool IsValid() const { return _chunk != nullptr; }
    std::string GetFileName() const { return _fileName; }
    // The sound's life, for callers that hand a cue out before they play it.
    Lifeline::Watch Watched() const { return _life.Watched(); }
    const Lifeline& Life() const { return _life; }
    // Stores the volume and applies it to a loaded chunk.
    void SetVolume(int volume);
    // Stores the volume only; it applies at the next load.
    void SetMyVolume(int volume);
    // The loaded chunk's volume, or the stored one while nothing is loaded.
    int GetVolume();
    // Plays on a free channel with the file name as cue name; the channel number, or
    // -1 while new sounds are refused or when the file does not load (its end cue still
    // comes). The system volume is not applied.
    int Play(int loops, CueListener* listener);

    // The registry.
    static void RegisterSounds(std::map<std::string, Sound*>& table);
    // Removes the first registered table whose contents equal this one. A sound deleted
    // while registered leaves the registry at once (its names find nothing any more, and a
    // group plays its other members); its table still comes out whole.
    static void UnRegisterSounds(std::map<std::string, Sound*>& table);
    // The sound of the first table that has the name, else null.
    static Sound* GetSound(const std::string& name);
    static void Init(const std::string& name);
    // Loads the members of the group in the first table that has any.
    static void InitGroup(const std::string& group);

    // Playing by name. Each returns the channel number, or -1 when new sounds are
    // refused, the name (or group) is not registered ("Sound not found - " and the
    // name is logged) or its file does not load. When no channel is free, Play and PlayOneOf give -1 without
    // playing, while PlayInOrder and FadeIn play on the null channel (number -1).
    static int Play(const std::string& name, int loops, CueListener* listener, int endState, int endDelay);
    static int Play(const std::string& name, CueListener* listener, int endState, int endDelay);
    static int FadeIn(const std::string& name, int fadeMs, int loops, CueListener* listener, int endState, int endDelay);
    static int FadeIn(const std::string& name, int fadeMs, CueListener* listener, int endState, int endDelay);
    static int PlayOneOf(const std::string& group, int loops, CueListener* listener, int endState, int endDelay,
                         bool allowRepeat);
    static int PlayOneOf(const std::string& group, CueListener* listener, int endState, int endDelay, bool allowRepeat);
    static int PlayInOrder(const std::string& group, int loops, CueListener* listener, int endState, int endDelay,
                           bool restart, bool startAtFirst);
    static int PlayInOrder(const std::string& group, CueListener* listener, int endState, int endDelay, bool restart,
                           bool startAtFirst);
    // The member to play next (see PlayOneOf / PlayInOrder); "" for an empty group.
    static std::string GetOneOf(const std::string& group, bool inOrder, bool restartOrRepeat, bool startAtFirst);

    // Background: pauses every mixer channel and, when the switch is on, refuses new
    // sounds until Resume.
    static void Pause();
    static void Resume();
    static void UsePreventNewSoundsFromPlaying(bool use);
    static bool PreventNewSoundsFromPlaying();
    // Channel volume applied before every named play.
    static void SetSystemVolume(int volume);
    static int GetSystemVolume();
    // Forgets the groups' play history.
    static void DeleteGlobals();

private:
    Mix_Chunk* _chunk = nullptr;
    std::string _fileName;
    int _volume = 128;
    // Registered tables that hold the sound (under the registry's lock).
    int _registrations = 0;
    bool _loadFailureLogged = false;
    Lifeline _life;
};
