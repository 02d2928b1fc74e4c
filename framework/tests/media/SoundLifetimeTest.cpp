// A game that registers its own table of sounds and deletes one of them before it takes
// the table out of the registry: whatever it then plays by name must not reach the freed
// sound (ASan watches), and the table still comes out of the registry whole.
#include "AudioTestSupport.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>

using namespace tyvo::test;

namespace {

typedef std::map<std::string, Sound*> Table;

struct Use {
    const char* name;
    std::function<int()> run;  // a channel number, or -1 when nothing started
    bool plays;                // whether the row starts a (remaining) sound
};

// The row's name in the test's output.
void PrintTo(const Use& row, std::ostream* os) { *os << row.name; }

class SoundLifetimeTest : public AudioFixture, public ::testing::WithParamInterface<Use> {};

TEST_P(SoundLifetimeTest, ADeletedSoundIsNotPlayedByName) {
    Sound* gone = new Sound(Wav("gone.wav", 2000).c_str(), false);
    Sound* kept = new Sound(Wav("kept.wav", 2000).c_str(), true);
    Table table{{"AU_GONE", gone}, {"AU_GROUP1", gone}, {"AU_GROUP2", kept}};
    Sound::RegisterSounds(table);
    ASSERT_TRUE(Channel::Allocate(4));
    delete gone;

    const int channel = GetParam().run();
    if (GetParam().plays)
        EXPECT_GE(channel, 0) << "the group's remaining member plays";
    else
        EXPECT_EQ(channel, -1) << "nothing plays in the deleted sound's place";
    EXPECT_EQ(Sound::GetSound("AU_GONE"), nullptr);
    EXPECT_EQ(Sound::GetSound("AU_GROUP2"), kept);
    // The rest of the group still plays.
    EXPECT_EQ(Sound::GetOneOf("AU_GROUP", true, true, true), "AU_GROUP2");

    Sound::UnRegisterSounds(table);
    EXPECT_EQ(Sound::GetSound("AU_GROUP2"), nullptr) << "the table came out of the registry";
    Channel::StopAll();
    delete kept;
}

const Use kUses[] = {
    {"Play", [] { return Sound::Play("AU_GONE", nullptr, -1, 1); }, false},
    {"FadeIn", [] { return Sound::FadeIn("AU_GONE", 100, nullptr, -1, 1); }, false},
    {"Init",
     [] {
         Sound::Init("AU_GONE");
         return -1;
     },
     false},
    {"InitGroup",
     [] {
         Sound::InitGroup("AU_GROUP");
         return -1;
     },
     false},
    {"PlayInOrderFromTheFirst", [] { return Sound::PlayInOrder("AU_GROUP", nullptr, -1, 1, true, true); }, true},
    {"PlayOneOf", [] { return Sound::PlayOneOf("AU_GROUP", nullptr, -1, 1, false); }, true},
};

INSTANTIATE_TEST_SUITE_P(ByName, SoundLifetimeTest, ::testing::ValuesIn(kUses),
                         [](const ::testing::TestParamInfo<Use>& info) { return std::string(info.param.name); });

}  // namespace
