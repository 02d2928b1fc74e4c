#include "options/TellAFriendDialog.h"

#include "dialogs/DialogItem.h"
#include "foundation/StringUtils.h"
#include "options/ConfigFileTellAFriendDialog.h"

namespace {

// Alignment codes.
const int kMaxJustify = 9;

// A text item gets its shadow depth before its text, so that the text is drawn with it.
// The dialog refuses a text item without a font; there is then nothing to set.
void Style(DialogItem* item, int shadowDepth, const std::string& text) {
    if (item == nullptr) return;
    item->SetShadowDepth(shadowDepth);
    item->SetText(text);
}

std::string Trimmed(DialogItem* input) { return input != nullptr ? StringUtils::Trim(input->GetText()) : ""; }

}  // namespace

TellAFriendDialog::TellAFriendDialog(ConfigFileTellAFriendDialog* layout, Cast* cast, int id,
                                     DialogListener* listener)
    : CastMemberDialogResizable(layout, cast, id, nullptr, listener) {
    SetupDialog(layout);
}

TellAFriendDialog::~TellAFriendDialog() = default;

void TellAFriendDialog::SetupDialog(ConfigFileTellAFriendDialog* layout) {
    SetName("TellAFriendDialog");
    _layout = layout;
    if (layout == nullptr) return;
    ConfigFileTellAFriendDialog& l = *layout;
    const int labelShadow = l.fromLabelShadowColor.GetA() != 0 ? 1 : 0;

    _fromInput = AddTextInput("", l.fromInputPos.x, l.fromInputPos.y, l.fromInputDim.w,
                              l.fromInputDim.h, TELL_A_FRIEND_FROM, l.fromInputFont, l.fromInputColor,
                              l.fromInputBackColor, l.fromInputLimit, false, 0);
    _toInput = AddTextInput("", l.toInputPos.x, l.toInputPos.y, l.toInputDim.w, l.toInputDim.h,
                            TELL_A_FRIEND_TO, l.toInputFont, l.toInputColor, l.toInputBackColor, l.toInputLimit,
                            false, 0);

    _titleItem = AddText("", l.bodyPos.x, l.bodyPos.y, 0, l.bodyColor, l.bodyFont, l.bodyJustify,
                         l.bodyDim.w);
    Style(_titleItem, l.bodyShadowDepth, l.titleText);

    // Both labels follow [info] justify, read anew for each form; [info2] has none.
    const int labelJustify = l.ValueAsInt("info", "justify", 1, 0, kMaxJustify);
    _fromLabel = AddText("", l.fromLabelPos.x, l.fromLabelPos.y, 0, l.fromLabelColor, l.fromLabelFont, labelJustify,
                         l.fromLabelWidth);
    Style(_fromLabel, labelShadow, l.fromText);
    _toLabel =
        AddText("", l.toLabelPos.x, l.toLabelPos.y, 0, l.toLabelColor, l.toLabelFont, labelJustify, l.toLabelWidth);
    Style(_toLabel, labelShadow, l.toText);
}

void TellAFriendDialog::DoState(int state) { CastMemberDialogResizable::DoState(state); }

bool TellAFriendDialog::ValidateCloseDialog(int) { return true; }

bool TellAFriendDialog::CheckEMail() {
    const std::string to = GetTo();
    // An "@" as the very first character leaves no name before it.
    const bool valid = !to.empty() && to.find('@', 1) != std::string::npos && to.find('.') != std::string::npos;
    if (!valid && _toLabel != nullptr && _layout != nullptr) _toLabel->SetText(_layout->notValidText);
    return valid;
}

std::string TellAFriendDialog::GetFrom() { return Trimmed(_fromInput); }

std::string TellAFriendDialog::GetTo() { return Trimmed(_toInput); }
