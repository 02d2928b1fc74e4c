// A shell script whose splash is a timed keyframe animation, "cfg/splashanim.cfg": a
// background, image sprites with their starting settings, and frame sections that list,
// per frame and sprite, commands to run when the frame is reached (SpriteCommand). The
// animation advances one frame per tick of [main] framemillis; releasing Return, Space or
// Escape skips to its end. A game derives its script from this class to get the splash.
#pragma once

#include "foundation/KeptSlots.h"
#include "shell/AppScript.h"
#include "stage/CastMemberImage.h"
#include "stage/CastMemberText.h"

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

class AnimData;
class CastMemberImage;
class CastMemberText;
class Image;
class KeyframeChange;
class Music;
class ScreenTransition;
class Sound;
class SpriteRunnerConfigFile;

// True from the creation of the keyframe splash until the animation reaches its end state.
extern bool _playingSplash;

// The command codes of the frame sections. 0 to 10 act on the change's sprite, 93 to 98 on
// the whole splash; any other code does nothing.
enum SpriteCommand {
    SPRITE_VISIBILITY = 0,
    SPRITE_ALPHA = 1,
    SPRITE_PRIORITY = 2,
    SPRITE_MOVE = 3,
    SPRITE_SCALE = 4,
    SPRITE_ROTATE = 5,
    SPRITE_ROTATE_TO = 6,
    SPRITE_LOOP = 7,
    SPRITE_FRAME_SEQUENCE = 8,
    SPRITE_MIRROR = 9,
    SPRITE_SMOOTHING = 10,
    SPLASH_CROSS_FADE = 93,
    SPLASH_MUSIC = 94,
    SPLASH_BACKGROUND = 95,
    SPLASH_SUBTITLE = 96,
    SPLASH_BACKGROUND_ZOOM = 97,
    SPLASH_SOUND = 98,
};

class AnimatedAppScript : public AppScript {
public:
    AnimatedAppScript(Framework* framework, GameTime* time);
    // Cleans the animation up (with its blocking fade pauses).
    ~AnimatedAppScript() override;

    // The shell's state first; then 2 starts the ticks, 3 is a tick, 4 the end and 5 a skip.
    void DoState(int state) override;
    // Return, Space or Escape during the ticks skip to the end.
    bool KeyUp(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric) override;
    void CreateSplashObjects() override;
    void DeleteSplashObjects() override;

    // Loads a splash file: the keyframe table and the sprites' images.
    virtual void BeginAnimation(std::string file, bool yieldWhileLoading);
    // Removes and frees everything the animation made; a non-zero fade first fades the
    // sounds and music out, blocking for up to a second.
    virtual void CleanUpAnimation(int fade);
    virtual void ProcessSpriteCommand(CastMemberImage* sprite, int code, std::string argument);
    virtual void DeleteKeyFrame(int frame);
    // Enters one change; a change of the same frame, sprite and code is replaced.
    virtual void AddKeyframeChange(int frame, int code, std::string argument, int sprite);
    virtual void ShowStuffAtFrame();
    virtual void GetDefaultStuff(int index, CastMemberImage* sprite, AnimData* entry);
    virtual void ResetGlobalAnimationDefaults();
    virtual void SetupSprites();

    Image* splashBackground = nullptr;
    SpriteRunnerConfigFile* splashConfig = nullptr;
    std::map<int, std::vector<KeyframeChange*>> keyframes;
    int currentFrame = 0;
    // The sprites live in the splash cast, which may delete them with itself (a game
    // ending the splash early, an application gone before its shell): one deleted reads
    // null and keeps its place (see _keptSprites).
    std::vector<CastMemberImage*> splashSprites;
    std::vector<Image*> splashImages;
    std::map<std::string, Sound*> splashSounds;  // owned, deleted by CleanUpAnimation: they cannot dangle
    CastMemberText* subtitleSprite = nullptr;
    std::string resourcePrefix;
    Music* splashMusic = nullptr;
    bool animationLoaded = false;

    AnimatedAppScript(const AnimatedAppScript&) = delete;
    AnimatedAppScript& operator=(const AnimatedAppScript&) = delete;

private:
    // The cast the splash shows on.
    Cast* SplashCast();
    void CommandFrameSequence(CastMemberImage* sprite, const std::string& argument);

    // The cross-fades started by command 93: the screen runs them but does not own them.
    std::vector<ScreenTransition*> _crossFades;
    // Sets splashSprites' and subtitleSprite's entries to null when their sprites die.
    // Declared last, so that it lets go of them first.
    KeptSlots _keptSprites;
};
