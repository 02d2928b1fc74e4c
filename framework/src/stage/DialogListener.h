#pragma once

#include "foundation/Listener.h"

#include <string>

// Told what happens inside a dialog; the dialog runs its own hooks first.
class DialogListener : public Listener {
public:
    DialogListener() {}
    virtual ~DialogListener() {}

    // The dialog's time ran out.
    virtual void DialogTimesUp(int /*dialogId*/) {}
    // A button item was pressed; value is supplied by the dialog.
    virtual void DialogButtonClicked(int /*dialogId*/, int /*itemId*/, int /*value*/) {}
    // A check box, radio or similar item took a new value.
    virtual void DialogItemSet(int /*dialogId*/, int /*itemId*/, int /*subId*/, bool /*value*/) {}
    // A text item took a new value.
    virtual void DialogItemSet(int /*dialogId*/, int /*itemId*/, int /*subId*/, std::string /*value*/) {}
    // The dialog was detached from its cast.
    virtual void DialogDetached(int /*dialogId*/) {}
};
