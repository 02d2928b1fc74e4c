/*
 * Runs the base dialog's own behaviour first and then reports the call, so that the game can react
 * from inside the dialog's virtual methods. Apart from the two slider hooks, the overrides take a
 * lifetime watch before the base call, since that call may end with the dialog deleted, and hand
 * the watch to the report with a row name and the dialog's sprite context.
 */
#pragma once

#include "game/SpriteHooks.h"

#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"

namespace gamefuzz {

// The game's dialog, reacting in its own hooks too.
class GameDialog : public Hooks<CastMemberDialog> {
public:
    using Hooks::Hooks;
// Parameters and arguments come in their own parentheses so that their commas stay inside one
// macro argument. The row is built from the method's name alone: DialogItemSet with a bool and
// with a string both report as "CastMemberDialog::DialogItemSet (own hook)".
#define TYVO_OWN(name, params, args)                                \
    void name params override {                                     \
        const Lifeline::Watch life = WatchOf(this); \
        CastMemberDialog::name args;                                \
        TYVO_AT(life, "CastMemberDialog::" #name " (own hook)", SpriteCtx(this)); \
    }
    TYVO_OWN(DialogButtonClicked, (int d, int i, int v), (d, i, v))
    TYVO_OWN(DialogTimesUp, (int d), (d))
    TYVO_OWN(DialogItemSet, (int d, int i, int s, bool v), (d, i, s, v))
    TYVO_OWN(DialogItemSet, (int d, int i, int s, std::string v), (d, i, s, v))
    TYVO_OWN(DialogDetached, (int d), (d))
#undef TYVO_OWN
#define TYVO_KEY(name)                                     \
    bool name() override {                                 \
        const Lifeline::Watch life = WatchOf(this); \
        const bool r = CastMemberDialog::name();           \
        TYVO_AT(life, "CastMemberDialog::" #name, SpriteCtx(this));   \
        return r;                                          \
    }
    TYVO_KEY(EnterKeyPressed)
    TYVO_KEY(EscKeyPressed)
    TYVO_KEY(DelKeyPressed)
#undef TYVO_KEY
    bool ArrowKeyPressed(int key) override {
        const Lifeline::Watch life = WatchOf(this);
        // Held in a local, so that returning it after the hook reads nothing from a dialog that
        // may be gone by then.
        const bool r = CastMemberDialog::ArrowKeyPressed(key);
        TYVO_AT(life, "CastMemberDialog::ArrowKeyPressed", SpriteCtx(this));
        return r;
    }
    bool ValidateText(DialogItem* item) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool answer = CastMemberDialog::ValidateText(item);
        Ctx c = SpriteCtx(this);
        // The hook is told which item was checked. The answer is already settled, so nothing the
        // hook does changes what is returned.
        c.item = item;
        TYVO_AT(life, "CastMemberDialog::ValidateText", c);
        return answer;
    }
    bool ValidateCloseDialog(int itemId) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool answer = CastMemberDialog::ValidateCloseDialog(itemId);
        TYVO_AT(life, "CastMemberDialog::ValidateCloseDialog", SpriteCtx(this));
        return answer;
    }
    // Nothing runs before these two reports, not even the base method, so there is no watch to
    // take.
    void SliderStart() override { At("CastMemberDialog::SliderStart", SpriteCtx(this)); }
    void SliderStop() override { At("CastMemberDialog::SliderStop", SpriteCtx(this)); }
    void SetMembersDirty() override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberDialog::SetMembersDirty();
        // The row names CastMember rather than CastMemberDialog, as do those of Detach and
        // DetachDialog.
        TYVO_AT(life, "CastMember::SetMembersDirty", SpriteCtx(this));
    }
    void Detach() override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberDialog::Detach();
        TYVO_AT(life, "CastMember::Detach", SpriteCtx(this));
    }
    void DetachDialog() override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberDialog::DetachDialog();
        TYVO_AT(life, "CastMember::DetachDialog", SpriteCtx(this));
    }
    void MouseDownOutsideOfDialog() override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberDialog::MouseDownOutsideOfDialog();
        TYVO_AT(life, "CastMemberDialog::MouseDownOutsideOfDialog", SpriteCtx(this));
    }
};

}  // namespace gamefuzz
