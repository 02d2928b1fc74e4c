// A scrolling list of strings in a dialog ("type=listbox"), with a text colour, a
// background, a highlight for the selected line and a button column at its right. The
// strings live in the dialog (one list per dialog), which the owner fills through the item.
#pragma once

#include "dialogs/Control.h"
#include "foundation/Color.h"
#include "foundation/Dimension.h"

class Font;

class ControlListBox : public Control {
public:
    ControlListBox();
    ~ControlListBox() override;

    // Empties the dialog's list and adds the box showing it.
    void AddTo(CastMemberDialog* dialog) override;
    // dim.
    int GetH() override;
    int GetW() override;
    // True.
    bool Load(ConfigFile* cfg, const std::string& section) override;

    Dimension dim = Dimension(0, 0);
    Font* font = nullptr;  // owned unless registered (released with ConfigFile::SafeFontDelete)
    Color textcol = Color(0, 0, 0, 255);
    Color hilightcol = Color(0, 0, 0, 255);
    Color backcol = Color(0, 0, 0, 255);
    int buttonwidth = 16;
};
