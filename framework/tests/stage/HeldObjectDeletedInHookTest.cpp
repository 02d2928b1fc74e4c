// Objects the library holds without owning them, deleted by the game from a hook: the
// holder reads null, or was told, and goes on as if the object had been taken away.
// Each row makes a holder with its object, deletes the object from a sprite's hook in a
// frame, then drives the holder through the calls that would reach the object.
#include "InputFixtures.h"

#include "dialogs/CastMemberDialog.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "stage/ButtonListener.h"
#include "stage/CastMemberAnimationManager.h"
#include "stage/CastMemberButton.h"
#include "stage/DialogAttachListener.h"
#include "stage/DialogListener.h"
#include "stage/InputCatcher.h"
#include "stage/Receiver.h"

#include <functional>
#include <memory>
#include <string>

using namespace stagetest;

namespace {

// A game object that is every kind of listener at once and counts the calls it gets.
class GameObject : public InputCatcher,
                   public DialogAttachListener,
                   public ButtonListener,
                   public Receiver,
                   public DialogListener {
public:
    // The counter belongs to the test loop, not to this object, so it can still be read and
    // compared after the object is deleted.
    explicit GameObject(int* calls) : calls(calls) {}
    void MouseDown(int, int, int, bool) override { ++*calls; }
    void MouseUp(int, int, int, bool) override { ++*calls; }
    void DialogAttached(CastMemberDialog*, int, bool) override { ++*calls; }
    void DialogDetached(CastMemberDialog*, int, bool) override { ++*calls; }
    void ButtonClicked(int, int) override { ++*calls; }
    // The count has just been raised, so the comparison yields true: a receiver that is still
    // reached contains every point and, below, accepts every member.
    bool ReceiverContains(int, int) override { return ++*calls > 0; }
    bool ReceiverAccepts(CastMember*, bool) override { return ++*calls > 0; }
    void DialogButtonClicked(int, int, int) override { ++*calls; }
    // Both dialog interfaces have a DialogDetached; this one-argument form is DialogListener's,
    // the three-argument one DialogAttachListener's.
    void DialogDetached(int) override { ++*calls; }
    int* calls;
};

class HeldObjectDeleted : public InputTest {
protected:
    // The game deletes something from a sprite's hook (its Animate) in the next frame.
    void DeleteInHook(std::function<void()> kill) {
        auto* hook = new Probe(cast, 700, 500, 5, 5, 1, Color(0, 0, 0, 255), "hook");
        hook->Show();
        // The hook sprite stays in the cast after this function returns and its Animate runs again
        // in later frames, so the flag is shared with the lambda instead of being a local. It is
        // set before kill() runs, so that even a nested call could not delete the object twice.
        auto done = std::make_shared<bool>(false);
        hook->onAnimate = [done, kill](Probe*) {
            if (*done) return;
            *done = true;
            kill();
        };
        Frame(now += 20);
        Frame(now += 20);
    }
    void ClickAt(int x, int y) {
        mgr->MouseDown(x, y, 1);
        mgr->MouseUp(x, y, 1);
        Frame(now += 20);
        Frame(now += 20);
    }
    // A picture of w x h to build sprites on.
    static Image* Picture(int w, int h) {
        auto* canvas = new Canvas(w, h, nullptr);
        canvas->Clear(Color(0, 200, 0, 255));
        auto* image = new Image(canvas);
        image->ForceCanvasDelete();
        return image;
    }
    // Goes up by 20 for each frame and is not reset between rows, so screen time never runs
    // backwards within the test.
    uint32_t now = 1000;
};

}  // namespace

TEST_F(HeldObjectDeleted, TheHolderGoesOnWithoutIt) {
    struct Row {
        const char* field;
        // Builds the holder and its object; returns what deletes the object.
        std::function<std::function<void()>(int* calls)> build;
        // Drives the holder afterwards; true when it reads the object as gone.
        std::function<bool()> drive;
    };
    // These outlive the build step because three separate lambdas of a row need them: build fills
    // them in, the deleter may read them, and drive uses them afterwards.
    CastMemberAnimationManager* host = nullptr;
    CastMemberButton* button = nullptr;
    CastMemberDialog* dialog = nullptr;
    CastMember* member = nullptr;
    Cast* kept = nullptr;
    std::unique_ptr<Image> picture;
    const std::vector<Row> rows = {
        {"a nested screen's host: _nested",
         [&](int*) {
             host = new CastMemberAnimationManager(nullptr, cast, Dimension(60, 40), 100, 100, 5, false);
             host->Show();
             // Deletes the nested screen, not the host; the host is looked up only when the hook
             // fires.
             return std::function<void()>([&] { delete host->GetSecondaryAnim(); });
         },
         [&]() {
             // The host covers 60 x 40 from 100,100, so this click lands on it. The calls after it
             // each give the host a reason to pass something on to the nested screen.
             ClickAt(110, 110);
             host->Move(120, 120, true);
             host->SetScale(2.0f, 2.0f);
             host->OnPause();
             host->OnResume();
             mgr->RepaintAll(false);
             Frame(now += 20);
             const bool gone = host->GetSecondaryAnim() == nullptr;
             delete host;
             return gone;
         }},
        {"a cast's input catcher: _inputCatcher",
         [&](int* calls) {
             auto* catcher = new GameObject(calls);
             cast->SetInputCatcher(catcher);
             // Captured by value, since the local pointer ends with build, long before the hook
             // calls this.
             return std::function<void()>([catcher] { delete catcher; });
         },
         [&]() {
             ClickAt(300, 300);
             // Nothing is read back from the cast here, so this row's proof is the call count: a
             // catcher still reached would have counted the press and the release.
             return true;
         }},
        {"a cast's dialog attach listener: _attachListener",
         [&](int* calls) {
             auto* listener = new GameObject(calls);
             cast->SetDialogAttachListener(listener);
             return std::function<void()>([listener] { delete listener; });
         },
         [&]() {
             auto* d = new StubDialog(cast, 200, 200, 50, 50, 50, "dialog");
             // Attaching and then detaching with null gives the cast two occasions to call the
             // listener that is already deleted.
             EXPECT_TRUE(cast->AttachDialogMember(d, true, false));
             cast->AttachDialogMember(nullptr, true, false);
             cast->SafeDelete(d);
             Frame(now += 20);
             return true;
         }},
        {"a sprite's receiver: _receiver",
         [&](int* calls) {
             auto* receiver = new GameObject(calls);
             member = new Probe(cast, 400, 400, 20, 20, 3);
             member->Show();
             member->SetReceiver(receiver);
             return std::function<void()>([receiver] { delete receiver; });
         },
         [&]() {
             // Read before the click and before the member is deleted, as it needs a live member.
             // The click at 405,405 is inside the 20 x 20 sprite at 400,400.
             const bool gone = member->GetReceiver() == nullptr;
             ClickAt(405, 405);
             cast->SafeDelete(member);
             Frame(now += 20);
             return gone;
         }},
        {"a button's listener: _listener",
         [&](int* calls) {
             auto* listener = new GameObject(calls);
             // The test owns the picture and the button only points to it, so the button has to go
             // first: drive deletes it, while the picture lives until the test body ends.
             picture.reset(Picture(40, 20));
             button = new CastMemberButton(cast, picture.get(), 9, 500, 100, 4);
             button->Show();
             button->SetButtonListener(listener);
             return std::function<void()>([listener] { delete listener; });
         },
         [&]() {
             // The listener is tried by two routes: a click through the screen, inside the 40 x 20
             // button at 500,100, and a direct call to Clicked.
             ClickAt(510, 105);
             (void)button->Clicked(nullptr, 1);
             cast->SafeDelete(button);
             Frame(now += 20);
             return true;
         }},
        {"a dialog's listener: _listener",
         [&](int* calls) {
             auto* listener = new GameObject(calls);
             dialog = new CastMemberDialog(cast, 4, nullptr, listener);
             return std::function<void()>([listener] { delete listener; });
         },
         [&]() {
             const bool gone = dialog->GetListener() == nullptr;
             dialog->Detach();
             cast->SafeDelete(dialog);
             Frame(now += 20);
             return gone;
         }},
        {"a cast the game keeps, of a screen it deleted: _manager",
         [&](int*) {
             SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 50, 50, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
             auto* other = new AnimationManager(nullptr, s, false, false);
             // This cast is built on the second screen but never set as its shown cast, and the
             // test keeps the pointer, so drive has to delete it.
             kept = new Cast(other, other->GetFadeCanvas());
             member = new Probe(kept, 5, 5, 10, 10, 1);
             member->Show();
             return std::function<void()>([other] { delete other; });
         },
         [&]() {
             const bool gone = kept->GetAnimationManager() == nullptr;
             member->Move(8, 8, true);
             member->Hide();
             // The member is taken out first, so that deleting it and then the cast frees each of
             // them once.
             kept->Remove(member, true);
             delete member;
             delete kept;
             return gone;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        int calls = 0;
        std::function<void()> kill = row.build(&calls);
        Frame(now += 20);
        DeleteInHook(kill);
        // Calls made while the object was alive are allowed, so the count is taken only after the
        // deletion. If it stood at 2 here, it must still be 2 after drive.
        const int before = calls;
        EXPECT_TRUE(row.drive()) << "the holder reads it as gone";
        EXPECT_EQ(calls, before) << "nothing reached the deleted object";
    }
}
