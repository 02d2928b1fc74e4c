// The paged rules dialog that the main menu opens from its rules button: for the current
// page, its title, its rule text word-wrapped in a box and its frame of the page picture,
// with a Done button (item 1, closes) and, with more than one page, Next (item 3) and Prev
// (item 4), which report without closing and step through the pages. Prev is greyed on
// the first page and Next on the last. The frame comes from the layout's [dialog] section
// through Init; everything else from its ConfigFileRulesDialog, which the dialog borrows.
// Every new dialog starts at page 1.
//
// Items that the layout cannot give (no page picture, no title or text font, a button
// without picture) are simply absent, and paging leaves them alone.
#pragma once

#include "dialogs/CastMemberDialogResizable.h"

#include <string>

class ConfigFileRulesDialog;
class DialogItem;

// The item ids of the rules dialog's own buttons and picture.
enum RulesDialogItem {
    RULES_ITEM_TEXT = 0,
    RULES_ITEM_DONE = 1,
    RULES_ITEM_NEXT = 3,
    RULES_ITEM_PREV = 4,
    RULES_ITEM_IMAGE = -1,
};

class RulesDialog : public CastMemberDialogResizable {
public:
    // Adds the items of page 1 at once; the caller then calls Init(layout, "dialog") and
    // Show. The layout must outlive the dialog.
    RulesDialog(ConfigFileRulesDialog* layout, Cast* cast, int id, DialogAttributes* attributes,
                DialogListener* listener);
    ~RulesDialog() override;

    // Plays "AU_DIALOG_SELECT" for every reported button; Next and Prev turn the page.
    void DialogButtonClicked(int dialogId, int itemId, int value) override;
    // The buttons, the page picture, the title and the rule text of the current page.
    virtual void AddItems();

    int GetCurrentPage() const { return _currentPage; }
    DialogItem* GetTitleItem() { return _titleItem; }
    DialogItem* GetRuleItem() { return _ruleItem; }
    DialogItem* GetImageItem() { return _imageItem; }
    DialogItem* GetNextItem() { return _nextItem; }
    DialogItem* GetPrevItem() { return _prevItem; }

    RulesDialog(const RulesDialog&) = delete;
    RulesDialog& operator=(const RulesDialog&) = delete;

protected:
    int _currentPage = 1;
    ConfigFileRulesDialog* _layout = nullptr;  // borrowed
    DialogItem* _titleItem = nullptr;
    DialogItem* _ruleItem = nullptr;
    DialogItem* _imageItem = nullptr;
    // The paging buttons this dialog added, null when absent. Kept rather than looked up by
    // id, so that a control of the frame that shares an id is never greyed by paging.
    DialogItem* _nextItem = nullptr;
    DialogItem* _prevItem = nullptr;

private:
    int PageCount() const;
    // The page's title or rule, a single space where the page has none (an empty text
    // would make the dialog refuse the item, and a layout without pages has no texts).
    std::string PageTitle() const;
    std::string PageRule() const;
    // Shows the current page's texts and frame.
    void ShowPage();
};
