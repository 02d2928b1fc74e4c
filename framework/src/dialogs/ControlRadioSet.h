// A column of radio buttons of one group ("type=radioset"), one per text: text1, text2
// and so on up to the first gap. The buttons share the id; their sub-ids run up from
// subid, and the one whose sub-id is setsubid starts selected.
#pragma once

#include "dialogs/ControlRadio.h"

#include <string>
#include <vector>

class ControlRadioSet : public ControlRadio {
public:
    ControlRadioSet();

    // One radio per text, a font line apart; pos y keeps the advance.
    void AddTo(CastMemberDialog* dialog) override;
    // The check box's height per text, spacing between them.
    int GetH() override;
    // The widest text + indent + the image's frame width.
    int GetW() override;
    bool Load(ConfigFile* cfg, const std::string& section) override;
    // Moves each button to (x, y), stepping y by its frame height + spacing.
    void Move(int x, int y) override;

    std::vector<std::string> texts;
    std::vector<DialogItem*> buttons;  // not owned
    int spacing = 10;                  // no key sets it
    int setsubid = 0;
};
