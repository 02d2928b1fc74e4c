// A game's end-of-sound listener may delete anything from inside its cue: itself, a sound,
// another listener, every channel, the channel list. Whether the cue comes from the
// frame's check or from finding a channel for the next sound, the library goes on without
// touching what went (ASan watches), and every cue that should still come comes.
#include "AudioTestSupport.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>

using namespace tyvo::test;

namespace {

typedef std::map<std::string, Sound*> Table;

// Where the end cue is handed out.
enum class From { FrameCheck, NextPlay };
// What the listener deletes from inside its cue.
enum class Victim { Itself, Sound, OtherListener, EveryChannel, ChannelList };

struct Row {
    const char* name;
    From from;
    Victim victim;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class Counting : public CueListener {
public:
    explicit Counting(int* fired) : _fired(fired) {}
    using CueListener::Cue;
    void Cue(CastMember*, int, std::string) override {
        ++*_fired;
        if (onEnd) onEnd();
    }
    std::function<void()> onEnd;

private:
    int* _fired;
};

class SoundCueLifetime : public AudioFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(SoundCueLifetime, AListenerMayDeleteAnythingFromItsEndCue) {
    const Row& row = GetParam();
    Sound* ended = new Sound(Wav("ended.wav", 300).c_str(), false);
    Sound* next = new Sound(Wav("next.wav", 300).c_str(), false);
    Table table{{"AU_ENDED", ended}, {"AU_NEXT", next}};
    Sound::RegisterSounds(table);
    ASSERT_TRUE(Channel::Allocate(row.from == From::NextPlay ? 1 : 2));

    int fired = 0, otherFired = 0;
    Counting* listener = new Counting(&fired);
    Counting* other = new Counting(&otherFired);
    listener->onEnd = [&] {
        switch (row.victim) {
        case Victim::Itself: {
            // Its last act: this closure goes with the listener.
            Counting* self = listener;
            listener = nullptr;
            delete self;
            return;
        }
        case Victim::Sound:
            if (row.from == From::NextPlay) {
                delete next;
                next = nullptr;
            } else {
                delete ended;
                ended = nullptr;
            }
            break;
        case Victim::OtherListener:
            delete other;
            other = nullptr;
            break;
        case Victim::EveryChannel: Channel::Allocate(0); break;
        case Victim::ChannelList: Channel::DeleteGlobals(); break;
        }
    };

    if (row.from == From::FrameCheck) {
        // Two sounds end; the first cue's listener strikes before the second is handed out.
        ASSERT_TRUE(Channel::GetChannel(0)->Play(ended, 0, -1, listener, "AU_ENDED", -1, 1));
        ASSERT_TRUE(Channel::GetChannel(1)->Play(ended != nullptr ? ended : next, 0, -1, other, "AU_ENDED", -1, 1));
        ASSERT_TRUE(WaitAllEnded());
        Channel::CheckSoundEndCues();
        EXPECT_EQ(fired, 1);
        // The other cue comes unless its listener or its channel went first.
        const bool otherKept = row.victim == Victim::Itself || row.victim == Victim::Sound;
        EXPECT_EQ(otherFired, otherKept ? 1 : 0);
    } else {
        // The only channel has ended without its cue handed out: playing the next sound
        // hands it out first, and the listener strikes in the middle of that play.
        ASSERT_TRUE(Channel::GetChannel(0)->Play(ended, 0, -1, listener, "AU_ENDED", -1, 1));
        ASSERT_TRUE(WaitAllEnded());
        const int channel = Sound::Play("AU_NEXT", other, -1, 1);
        EXPECT_EQ(fired, 1);
        if (row.victim == Victim::Sound) {
            EXPECT_EQ(channel, -1) << "a sound deleted on the way is not played";
        } else {
            EXPECT_GE(channel, 0) << "the next sound plays on whatever channel is left";
        }
        ASSERT_TRUE(WaitFor([&] { return Channel::AllStopped(); }));
        Channel::CheckSoundEndCues();
        // The next sound's cue reaches its listener unless that listener went: a sound
        // deleted on the way does not play, and its cue says so all the same.
        const bool nextCued = row.victim != Victim::OtherListener;
        EXPECT_EQ(otherFired, nextCued ? 1 : 0);
    }

    Channel::StopAll();
    Sound::UnRegisterSounds(table);
    delete listener;
    delete other;
    delete ended;
    delete next;
}

const Row kRows[] = {
    {"FrameCheckListenerDeletesItself", From::FrameCheck, Victim::Itself},
    {"FrameCheckListenerDeletesTheSound", From::FrameCheck, Victim::Sound},
    {"FrameCheckListenerDeletesTheNextListener", From::FrameCheck, Victim::OtherListener},
    {"FrameCheckListenerEndsEveryChannel", From::FrameCheck, Victim::EveryChannel},
    {"FrameCheckListenerDeletesTheChannelList", From::FrameCheck, Victim::ChannelList},
    {"NextPlayListenerDeletesItself", From::NextPlay, Victim::Itself},
    {"NextPlayListenerDeletesTheSoundAboutToPlay", From::NextPlay, Victim::Sound},
    {"NextPlayListenerDeletesTheNextPlaysListener", From::NextPlay, Victim::OtherListener},
    {"NextPlayListenerEndsEveryChannel", From::NextPlay, Victim::EveryChannel},
    {"NextPlayListenerDeletesTheChannelList", From::NextPlay, Victim::ChannelList},
};

INSTANTIATE_TEST_SUITE_P(EndCue, SoundCueLifetime, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
