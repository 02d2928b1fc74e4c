/*
 * Calls the listener interfaces directly, with no screen or cast behind them. One object inherits
 * three of them and writes each call it overrides into a single string, compared whole at the end,
 * so a call that lands in the wrong part or out of turn changes the result. The plain base classes
 * are then asked for their default answers.
 */
#include <gtest/gtest.h>

#include "stage/ButtonListener.h"
#include "stage/CueListener.h"
#include "stage/DialogAttachListener.h"
#include "stage/DialogListener.h"
#include "stage/DraggingListener.h"
#include "stage/InputCatcher.h"
#include "stage/KeyListener.h"
#include "stage/MouseInsideListener.h"
#include "stage/MouseMoveListener.h"
#include "stage/Receiver.h"
#include "stage/RemoveListener.h"

namespace {

// A screen mixes several interfaces in; each base pointer must reach its own part.
class Screen : public ButtonListener, public CueListener, public DialogListener {
public:
    using CueListener::Cue;
    void ButtonClicked(int id, int button) override { log += "click " + std::to_string(id) + "/" + std::to_string(button) + ";"; }
    void Cue(CastMember*, int kind, std::string name) override { log += "sound " + std::to_string(kind) + " " + name + ";"; }
    void DialogButtonClicked(int dialogId, int itemId, int value) override
    {
        log += "dialog " + std::to_string(dialogId) + "/" + std::to_string(itemId) + "/" + std::to_string(value) + ";";
    }
    std::string log;
};

}  // namespace

TEST(Listeners, EachInterfaceOfAMixedObjectIsItsOwnPart)
{
    Screen s;
    ButtonListener* b = &s;
    CueListener* c = &s;
    DialogListener* d = &s;
    // The two pointer types cannot be compared directly; as void* they show the bare addresses of
    // the two parts.
    EXPECT_NE(static_cast<void*>(c), static_cast<void*>(d));
    b->ButtonClicked(3, 1);
    c->Cue(nullptr, 11, std::string("boom"));
    c->Cue(nullptr, 5, 2);  // not overridden: the default does nothing
    d->DialogButtonClicked(7, 8, 9);
    // Not overridden either, so the expected string ends with the dialog click.
    d->DialogTimesUp(7);
    EXPECT_EQ(s.log, "click 3/1;sound 11 boom;dialog 7/8/9;");
}

TEST(Listeners, DefaultsAnswerNoAndChangeNothing)
{
    // Nothing is overridden here, so an object that mixes in an interface without implementing it
    // declines all of these.
    Receiver r;
    EXPECT_FALSE(r.ReceiverContains(0, 0));
    EXPECT_FALSE(r.ReceiverAccepts(nullptr, true));
    EXPECT_FALSE(r.ReceiverAccepts(nullptr, false));
    InputCatcher i;
    EXPECT_FALSE(i.KeyDown(SDLK_a, KMOD_NONE, 'a', true));
    EXPECT_FALSE(i.KeyUp(SDLK_RETURN, KMOD_NONE, 13, false));
    MouseMoveListener m;
    EXPECT_FALSE(m.MouseMoved(1, 2));
    EXPECT_FALSE(m.MouseDragged(1, 2));
    // A listener destroyed with no channel list in the process creates none.
    { CueListener gone; }
}
