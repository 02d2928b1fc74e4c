#pragma once

#include "foundation/Listener.h"

class CastMemberDialog;

// Told when a dialog takes or leaves one of its cast's dialog levels.
class DialogAttachListener : public Listener {
public:
    DialogAttachListener() {}
    virtual ~DialogAttachListener() {}

    // The dialog with this id became the first-level (stacked false) or stacked dialog.
    virtual void DialogAttached(CastMemberDialog* /*dialog*/, int /*id*/, bool /*stacked*/) {}
    // The dialog left its level.
    virtual void DialogDetached(CastMemberDialog* /*dialog*/, int /*id*/, bool /*stacked*/) {}
};
