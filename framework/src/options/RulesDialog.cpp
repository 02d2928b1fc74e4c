#include "options/RulesDialog.h"

#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "media/Sound.h"
#include "options/ConfigFileRulesDialog.h"

namespace {

std::string Shown(const std::string& text) { return text.empty() ? std::string(" ") : text; }

}  // namespace

RulesDialog::RulesDialog(ConfigFileRulesDialog* layout, Cast* cast, int id, DialogAttributes* attributes,
                         DialogListener* listener)
    : CastMemberDialogResizable(layout, cast, id, attributes, listener) {
    _titleItem = _ruleItem = _imageItem = nullptr;
    SetName("RulesDialog");
    _layout = layout;
    _currentPage = 1;
    AddItems();
}

RulesDialog::~RulesDialog() = default;

int RulesDialog::PageCount() const { return _layout != nullptr ? _layout->pages : 0; }

std::string RulesDialog::PageTitle() const {
    const size_t i = static_cast<size_t>(_currentPage - 1);
    return Shown(_layout != nullptr && i < _layout->pageTitles.size() ? _layout->pageTitles[i] : std::string());
}

std::string RulesDialog::PageRule() const {
    const size_t i = static_cast<size_t>(_currentPage - 1);
    return Shown(_layout != nullptr && i < _layout->pageRules.size() ? _layout->pageRules[i] : std::string());
}

void RulesDialog::AddItems() {
    if (_layout == nullptr) return;
    ConfigFileRulesDialog& l = *_layout;
    // A control tells its own hooks that it was added, and a game's control may delete
    // the dialog there: the items stop at that point.
    if (!CallOut([&] { l.doneButton.AddTo(this, RULES_ITEM_DONE, 1); }, this)) return;
    if (PageCount() > 1) {
        // Only this dialog's own items exist yet, so the ids find the buttons just added.
        if (!CallOut([&] { l.nextButton.AddTo(this, RULES_ITEM_NEXT, 0); }, this)) return;
        _nextItem = GetItemByID(RULES_ITEM_NEXT);
        if (!CallOut([&] { l.prevButton.AddTo(this, RULES_ITEM_PREV, 0); }, this)) return;
        _prevItem = GetItemByID(RULES_ITEM_PREV);
        if (_prevItem != nullptr) _prevItem->SetInactive(true);
    }
    const int frames = PageCount() > 0 ? PageCount() : 1;
    _imageItem = AddImage(l.pageImage, l.pageImagePos.x, l.pageImagePos.y, frames, 0, true, RULES_ITEM_IMAGE, 1, 0);
    _titleItem = AddText(PageTitle(), l.titlePos.x, l.titlePos.y, RULES_ITEM_TEXT, l.titleColor, l.titleFont,
                         l.titleJustify, l.titleWidth);
    _ruleItem = AddTextBox(PageRule(), l.textPos.x, l.textPos.y, l.textColor, l.textFont, l.textJustify, l.textDim, 2,
                           RULES_ITEM_TEXT);
    if (_titleItem != nullptr) {
        _titleItem->SetShadowDepth(l.titleShadowDepth);
        _titleItem->SetText(PageTitle());
    }
    if (_ruleItem != nullptr) {
        _ruleItem->SetShadowDepth(l.textShadowDepth);
        _ruleItem->SetText(PageRule());
    }
}

void RulesDialog::DialogButtonClicked(int, int itemId, int) {
    // Freeing a channel for the sound tells its cue listener, which may delete the dialog.
    if (!CallOut([] { Sound::Play("AU_DIALOG_SELECT", nullptr, -1, 1); }, this)) return;
    // Without paging buttons of its own the dialog has one page: ids 3 and 4 then belong to
    // controls of the frame and turn nothing.
    const int pages = PageCount();
    if (pages <= 1) return;
    if (itemId == RULES_ITEM_NEXT) {
        _currentPage = _currentPage + 1 > pages ? pages : _currentPage + 1;
        if (_nextItem != nullptr && _currentPage == pages) _nextItem->SetInactive(true);
        if (_prevItem != nullptr) _prevItem->SetInactive(false);
        ShowPage();
    } else if (itemId == RULES_ITEM_PREV) {
        _currentPage = _currentPage - 1 < 1 ? 1 : _currentPage - 1;
        if (_prevItem != nullptr && _currentPage == 1) _prevItem->SetInactive(true);
        if (_nextItem != nullptr) _nextItem->SetInactive(false);
        ShowPage();
    }
}

void RulesDialog::ShowPage() {
    if (_titleItem != nullptr) _titleItem->SetText(PageTitle());
    if (_ruleItem != nullptr) _ruleItem->SetText(PageRule());
    if (_imageItem != nullptr) _imageItem->SetFrame(_currentPage - 1, 0);
}
