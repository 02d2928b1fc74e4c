// A static text of a dialog ("type=label"), and the text model that the check box, radio,
// radio set, input and text box share: a text, a size, an alignment, a font, a colour and
// a shadow. Defaults come first from the theme's [controllabel] section ("cfg/skin.cfg"),
// so every label of a game looks alike unless its own section says otherwise.
#pragma once

#include "dialogs/Control.h"
#include "foundation/Color.h"
#include "foundation/Dimension.h"

#include <string>

class Font;

class ControlLabel : public Control {
public:
    ControlLabel();
    explicit ControlLabel(int kind);
    ~ControlLabel() override;

    void AddTo(CastMemberDialog* dialog) override;
    // The height of str in the font.
    int GetH() override;
    // The width of the text the item shows now (str before AddTo).
    int GetW() override;
    // Theme defaults, the common keys, then the label keys; true when str is set.
    bool Load(ConfigFile* cfg, const std::string& section) override;

    std::string str = " ";
    // Width: the alignment width of a label, the box width of a text box or input; height:
    // the box height of a text box or input.
    Dimension dim = Dimension(40, 15);
    int justify = 2;
    Font* font = nullptr;  // owned unless registered (released with ConfigFile::SafeFontDelete)
    Color col = Color(0, 0, 0, 255);
    int shadowdepth = 2;
    Color shadowcol = Color(0, 0, 0, 255);

protected:
    // Takes a new font, releasing the old one; a null font keeps the old one.
    void TakeFont(Font* fresh);
    // The width of the item's text now, or of str before the item exists.
    int ShownTextWidth();
    // The height of a text in the font; 0 without font.
    int TextHeight(const std::string& text);
    int TextWidth(const std::string& text);
};
