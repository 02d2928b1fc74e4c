#include "game/AnswerChoice.h"

#include "game/Commands.h"
#include "game/Counters.h"
#include "game/Game.h"
#include "game/Rows.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace gamefuzz {

namespace {

// An answer's first byte (scripts/game_fuzz_seeds.py): 128-159 a deletion the row allows,
// 160-253 a command, 254 0xA5 a deletion it forbids.
constexpr uint8_t kFirstDeletion = 128;
constexpr uint8_t kFirstCommand = 160;
constexpr uint8_t kForbiddenMark[] = {254, 0xA5};

int Bits(uint8_t mask) { return __builtin_popcount(mask); }

int NthVictim(uint8_t mask, int n) {
    for (int v = 0; v < kVictims; ++v)
        if ((mask >> v) & 1) {
            if (n == 0) return v;
            --n;
        }
    return -1;
}

// The byte that chooses a victim: its place among the mask's bits.
uint8_t PlaceOf(uint8_t mask, int victim) { return static_cast<uint8_t>(Bits(static_cast<uint8_t>(mask & ((1u << victim) - 1)))); }

// The commands about what a row's call reports, matched on the row's name: a row takes the
// commands of every word it holds.
struct Affinity {
    const char* word;
    std::vector<uint8_t> commands;
};
const Affinity kAffinities[] = {
    {"OnScale", {kScale, kRotate}},
    {"(scale or rotation)", {kScale, kRotate}},
    {"OnAlpha", {kFadeIn, kFadeOut, kFadeHide, kHide, kShow}},
    {"(sprite fade)", {kFadeIn, kFadeOut, kFadeHide, kHide, kShow}},
    {"Dragging", {kCancelDrag, kDraggable, kMoveTo}},
    {"Dragged", {kCancelDrag, kDraggable, kMoveTo, kToReceiver}},
    {"StartMoving", {kCancelDrag, kMoveTo, kToReceiver}},
    {"MouseDrag", {kCancelDrag, kDraggable}},
    {"(move ended)", {kMoveTo, kToReceiver}},
    {"MoveEnded", {kMoveTo, kToReceiver}},
    {"OnMove", {kMoveTo, kToReceiver}},
    {"Receiver", {kToReceiver, kAccepts, kMoveTo}},
    {"(screen fade)", {kTransition, kDeleteTransition, kScreenFadeIn, kScreenFadeOut, kScreenFadeTo}},
    {"ScreenTransition::", {kTransition, kDeleteTransition, kScreenFadeIn, kScreenFadeOut, kScreenFadeTo}},
    {"(cycle ended)", {kCycle, kFrameSequence, kStopLooping, kLoop}},
    {"OnLooped", {kCycle, kFrameSequence, kStopLooping, kLoop}},
    {"Cycle", {kCycle, kFrameSequence, kStopLooping, kLoop}},
    {"TimeCue", {kTimeCue}},
    {"(time cue)", {kTimeCue}},
    {"(sound ended)", {kSound, kSoundState, kSoundWaited, kManySounds, kSoundFadeIn, kSoundsFadeOut, kInOrder}},
    {"TimerListener::", {kTimerStart, kTimerStop, kTimerPause, kTimerResume, kTimerAdd}},
    {"DoState", {kChangeState, kShellState, kAnimScript}},
    {"CuePoint", {kChangeState, kAnimScript}},
    {"DoBlinkState", {kBlink, kHide, kShow}},
    {"Dialog", {kShowDialog, kDetachDialog, kModeless, kAddText, kClearControls}},
    {"OnPause", {kPause, kResume, kPauseAudio, kResumeAudio}},
    {"OnResume", {kPause, kResume, kPauseAudio, kResumeAudio}},
    {"AppScript::", {kShellState}},
    {"Controls", {kMoreControls, kClearControls}},
};

// The commands about what a step walks over, taken as related at a cue handed out inside the
// step of another object (InsideSlot): the game's answer there is what can change that walk
// under it. A dialog's step walks its controls, which the game can add to or empty, and the
// dialog itself, which it can detach or show again; a sprite's step is one of its cast's
// walk, which the game can empty, rebuild or take sprites out of.
const std::vector<uint8_t> kDialogStepCommands = {kClearControls, kMoreControls, kDetachDialog, kShowDialog, kAddText, kModeless};
const std::vector<uint8_t> kSpriteStepCommands = {kEmptyCast, kBuildBoard, kToOtherCast, kTakeIn};

// The slots of a row's calls made inside another object's step: a cue's, as only a cue is
// handed out there; none for any other row.
std::vector<size_t> InsideSlots(const std::string& name, size_t row) {
    if (name.rfind("CueListener::", 0) != 0) return {};
    return {InsideSlot(row, kDialogStep), InsideSlot(row, kSpriteStep)};
}

// The acts a call with these victims can play that no game of this process played yet at the
// row's slot. The commands about what the row's call reports come first: while one of them is
// unplayed at the row, the fresh act is one of those. A fault of a step that reads its state once,
// before the hook (a drag refused in its own start, a scale asked again as it ends), is one
// such command away from any game that reaches the row; drawn among all seventy-odd acts it
// took as many aims at a row that few games reach.
std::vector<int> UnplayedActs(size_t slot, uint8_t allowed, uint8_t forbidden) {
    std::vector<int> acts;
    for (uint8_t c : RelatedCommands(slot))
        if (!Played(slot, kCommand + c)) acts.push_back(kCommand + c);
    if (!acts.empty()) return acts;
    for (int v = 0; v < kVictims; ++v) {
        if (((allowed >> v) & 1) != 0 && !Played(slot, kAllowedDeletion + v)) acts.push_back(kAllowedDeletion + v);
        if (((forbidden >> v) & 1) != 0 && !Played(slot, kForbiddenDeletion + v)) acts.push_back(kForbiddenDeletion + v);
    }
    for (int c = 0; c < kCommands; ++c)
        if (!Played(slot, kCommand + c)) acts.push_back(kCommand + c);
    return acts;
}

int SomeCommand(Random& r, size_t slot, bool hasSelf) {
    const std::vector<uint8_t>& related = RelatedCommands(slot);
    const int roll = r.Below(8);
    if (roll < 3 && !related.empty()) return related[r.Below(static_cast<int>(related.size()))];
    // A state change of the object called, or of the shell: what the game most often asks
    // inside a hook.
    if (roll == 3) return hasSelf && r.Below(2) == 0 ? kChangeState : kShellState;
    return r.Below(kCommands);
}

std::vector<uint8_t> BytesFor(Random& r, size_t slot, uint8_t allowed, uint8_t forbidden, int act) {
    std::vector<uint8_t> bytes;
    if (act >= kAllowedDeletion && act < kForbiddenDeletion) {
        bytes.push_back(static_cast<uint8_t>(kFirstDeletion + r.Below(kFirstCommand - kFirstDeletion)));
        if (Bits(allowed) > 1) bytes.push_back(PlaceOf(allowed, act - kAllowedDeletion));
    } else if (act >= kForbiddenDeletion && act < kCommand) {
        bytes.assign(std::begin(kForbiddenMark), std::end(kForbiddenMark));
        if (Bits(forbidden) > 1) bytes.push_back(PlaceOf(forbidden, act - kForbiddenDeletion));
    } else {
        // A command about what the call reports is about the object the call reports on.
        const bool hasSelf = ((allowed | forbidden) & (1u << kSelf)) != 0;
        const std::vector<uint8_t>& related = RelatedCommands(slot);
        const bool isRelated = std::find(related.begin(), related.end(), act - kCommand) != related.end();
        bytes = CommandBytes(r, act - kCommand, hasSelf && (isRelated || r.Below(2) == 0));
    }
    return bytes;
}

}  // namespace

// Never destroyed: the mutator's report, written from an exit handler registered before the
// table is first made, reads it (a table made later is destroyed before that handler runs).
const std::vector<uint8_t>& RelatedCommands(size_t slot) {
    static const std::vector<std::vector<uint8_t>>& bySlot = *[] {
        auto* table = new std::vector<std::vector<uint8_t>>(kRowSlots);
        const auto add = [](std::vector<uint8_t>& commands, const std::vector<uint8_t>& more) {
            for (uint8_t c : more)
                if (std::find(commands.begin(), commands.end(), c) == commands.end()) commands.push_back(c);
        };
        for (const auto& entry : Rows()) {
            const size_t row = RowSlot(entry.first);
            const std::vector<size_t> inside = InsideSlots(entry.first, row);
            std::vector<size_t> slots = {row, NestedSlot(row)};
            slots.insert(slots.end(), inside.begin(), inside.end());
            for (size_t slot : slots)
                for (const Affinity& a : kAffinities)
                    if (entry.first.find(a.word) != std::string::npos) add((*table)[slot], a.commands);
            if (inside.empty()) continue;
            add((*table)[InsideSlot(row, kDialogStep)], kDialogStepCommands);
            add((*table)[InsideSlot(row, kSpriteStep)], kSpriteStepCommands);
        }
        return table;
    }();
    return bySlot[slot % kRowSlots];
}

const std::vector<size_t>& RowsAbout(int command) {
    static const std::vector<std::vector<size_t>> byCommand = [] {
        std::vector<std::vector<size_t>> table(kCommands);
        for (const auto& entry : Rows()) {
            const size_t row = RowSlot(entry.first);
            // A cue's early hand-outs inside another object's step report what it tells of too.
            std::vector<size_t> slots = InsideSlots(entry.first, row);
            slots.insert(slots.begin(), row);
            for (size_t slot : slots)
                for (uint8_t c : RelatedCommands(slot))
                    if (std::find(table[c].begin(), table[c].end(), slot) == table[c].end()) table[c].push_back(slot);
        }
        return table;
    }();
    return byCommand[static_cast<size_t>(command) % kCommands];
}

std::vector<uint8_t> DeletionBytes(Random& r, uint8_t allowed, uint8_t forbidden, int act) {
    return BytesFor(r, 0, allowed, forbidden, act);
}

std::vector<uint8_t> CommandBytes(Random& r, int command, bool toSelf) {
    std::vector<uint8_t> bytes;
    bytes.push_back(static_cast<uint8_t>(kFirstCommand + r.Below(kForbiddenMark[0] - kFirstCommand)));
    bytes.push_back(static_cast<uint8_t>(command));
    // Its target and values: as many as the longest command reads.
    while (bytes.size() < kAimBytes) bytes.push_back(static_cast<uint8_t>(r.Next()));
    if (toSelf && TargetsASprite(command)) bytes[2] = 0;
    return bytes;
}

std::vector<uint8_t> AnswerBytes(Random& r, size_t slot, uint8_t allowed, uint8_t forbidden, int& act) {
    if (r.Below(5) < 2) {
        const std::vector<int> fresh = UnplayedActs(slot, allowed, forbidden);
        if (!fresh.empty()) {
            act = fresh[r.Below(static_cast<int>(fresh.size()))];
            return BytesFor(r, slot, allowed, forbidden, act);
        }
    }
    // A row that lets nothing go is a forbidden deletion's more often: the assertion the
    // library owes there is what a game that deletes in the wrong place meets.
    const int forbiddenShare = allowed == 0 ? 35 : 15;
    const int roll = r.Below(100);
    if (allowed != 0 && roll < 40) {
        const bool listener = ((allowed >> kListener) & 1) != 0 && r.Below(2) == 0;
        act = kAllowedDeletion + (listener ? static_cast<int>(kListener) : NthVictim(allowed, r.Below(Bits(allowed))));
    } else if (forbidden != 0 && roll >= 100 - forbiddenShare) {
        // The item a dialog asks about is what the call is about: a step that keeps only the
        // dialog across the question misses that item's deletion.
        const bool item = ((forbidden >> kItem) & 1) != 0 && r.Below(2) == 0;
        act = kForbiddenDeletion + (item ? static_cast<int>(kItem) : NthVictim(forbidden, r.Below(Bits(forbidden))));
    } else {
        act = kCommand + SomeCommand(r, slot, ((allowed | forbidden) & (1u << kSelf)) != 0);
    }
    return BytesFor(r, slot, allowed, forbidden, act);
}

}  // namespace gamefuzz
