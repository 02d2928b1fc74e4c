/*
 * Builds a whole group of radio buttons from numbered texts. Load collects the texts, AddTo
 * creates one item for each and remembers it, and Move later shifts the remembered items. The size
 * methods work from the texts alone, so they answer before the set is added.
 */
#include "dialogs/ControlRadioSet.h"

#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "foundation/WatchedPtr.h"
#include "media/Font.h"
#include "media/Image.h"

#include <algorithm>

ControlRadioSet::ControlRadioSet() : ControlRadio(CONTROL_RADIOSET) {}

bool ControlRadioSet::Load(ConfigFile* cfg, const std::string& section) {
    texts.clear();
    // With text1, text2 and text4 given, the walk stops at the missing text3 and the set has two
    // buttons.
    for (int n = 1;; ++n) {
        const std::string text = cfg->Value(section, "text" + std::to_string(n), std::string("_end_")).Text();
        if (text == "_end_") break;
        texts.push_back(text);
    }
    setsubid = ReadInt(cfg, section, "setsubid", setsubid, -kMaxId, kMaxId);
    const bool loaded = ControlRadio::Load(cfg, section);
    if (texts.empty()) Report(DEBUG_INFO, "no \"text1\": the set has no buttons");
    return loaded;
}

void ControlRadioSet::AddTo(CastMemberDialog* dialog) {
    if (dialog == nullptr) return;
    if (font == nullptr || image == nullptr || texts.empty()) {
        Report(DEBUG_INFO, "a radio set needs a font, a box image and texts; it is not added");
        return;
    }
    const int h = font->GetH();
    for (size_t i = 0; i < texts.size(); ++i) {
        const int n = static_cast<int>(i);
        // The first radio is added selected and acts at once when immediate: the game may
        // delete the dialog there.
        DialogItem* button = nullptr;
        if (!CallOut([&] { button = dialog->AddRadioButton(texts[i], pos.x, pos.y, id, subid + n, i == 0, col, font, immediate, image); },
                     dialog))
            return;
        // Taking the item may reach the game, which may end the dialog (and its items) there.
        const WatchedPtr<DialogItem> taken = button;
        const WatchedPtr<CastMemberDialog> alive = dialog;
        if (!Added(button)) {
            // A y of -1 is kept as it is. Any other y advances even past a refused button: from 40
            // with a font height of 16, three texts leave pos.y at 88.
            if (pos.y != -1) pos.y += h;
            continue;
        }
        if (!taken || !alive) return;
        if (pos.y != -1) pos.y += h;
        button->SetShadowDepth(shadowdepth);
        button->SetText(texts[i]);
        buttons.push_back(button);
    }
    // Goes last, when all the buttons exist. setsubid is a sub-id and not an index: with subid 10,
    // the value 11 means the second button.
    dialog->UpdateRadioButton(id, setsubid, true);
}

int ControlRadioSet::GetH() {
    const int n = static_cast<int>(texts.size());
    if (n == 0) return 0;
    // Three texts of height 15 with spacing 10 make 15 * 3 + 10 * 2 = 65.
    return ControlCheckBox::GetH() * n + spacing * (n - 1);
}

int ControlRadioSet::GetW() {
    int widest = 0;
    for (const std::string& text : texts) widest = std::max(widest, TextWidth(text));
    return widest + indent + BoxW();
}

void ControlRadioSet::Move(int x, int y) {
    for (DialogItem* button : buttons) {
        button->Move(x, y);
        y += button->GetFrameHeight() + spacing;
    }
}
