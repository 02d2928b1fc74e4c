/*
 * Runs the player list of the main menu: choosing, adding and deleting profiles. Clicks, keys and
 * the sub-dialogs' answers mostly meet in DialogButtonClicked, which sorts them by dialog id and
 * then by item id. The rows in _listBoxEntries are this dialog's own copy of the names, so adding
 * and deleting change both the rows and the ConfigFilePlayers object. Game hooks can delete this
 * dialog during many calls. Such calls are therefore wrapped in CallOut, whose false result means
 * that no member may be touched any more, or in CallOutLast, after which the method only returns.
 */
#include "shell/PlayAsDialog.h"

#include "app/Framework.h"
#include "dialogs/ControlBackground.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "media/Image.h"
#include "media/Sound.h"
#include "shell/AppScript.h"
#include "shell/ConfigFileDeleteNameDialog.h"
#include "shell/ConfigFileEnterNameDialog.h"
#include "shell/DeleteNameDialog.h"
#include "shell/ConfigFilePlayAsDialog.h"
#include "shell/ConfigFilePlayers.h"
#include "shell/EnterNameDialog.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMemberText.h"

#include <algorithm>

namespace {

// The rating written for a player added through this dialog. ValidateCloseDialog uses the same
// number as its default for a player without a stored rating, so the two should change together.
const int kStartingRating = 1500;

}  // namespace

PlayAsDialog::PlayAsDialog(ConfigFilePlayers* players, ConfigFilePlayAsDialog* layout, AppScript* shell, Cast* cast,
                           int id, DialogAttributes* attributes, Framework* framework, DialogListener* listener)
    : CastMemberDialogResizable(layout, cast, id, attributes, listener),
      _shell(shell),
      _players(players),
      _framework(framework),
      _layout(layout),
      _homeCast(cast) {
    SetName("PlayAsDialog");
    if (layout == nullptr) {
        DebugVar2(DEBUG_INFO, "PlayAsDialog: no layout; the dialog stays empty");
        return;
    }
    ConfigFilePlayAsDialog* l = layout;
    // A button exists only when the layout has its picture, so the item pointers can be null from
    // here on. OK and Cancel carry exit codes, while the other buttons use DIALOG_EXIT_NONE
    // because pressing them must leave the dialog open.
    DialogItem* ok = l->okImage != nullptr ? AddButton(l->okImage, l->okPos.x, l->okPos.y, kOK, DIALOG_EXIT_OK) : nullptr;
    SetEnterKeyItem(ok);
    DialogItem* cancel = l->cancelImage != nullptr
                             ? AddButton(l->cancelImage, l->cancelPos.x, l->cancelPos.y, kCancel, DIALOG_EXIT_CANCEL)
                             : nullptr;
    SetEscKeyItem(cancel);
    if (l->addImage != nullptr) {
        _addItem = AddButton(l->addImage, l->addPos.x, l->addPos.y, kAdd, DIALOG_EXIT_NONE);
        _hasAddButton = true;
    }
    if (l->deleteImage != nullptr)
        _deleteItem = AddButton(l->deleteImage, l->deletePos.x, l->deletePos.y, kDelete, DIALOG_EXIT_NONE);
    if (ok == nullptr || cancel == nullptr || _deleteItem == nullptr)
        DebugVar2(DEBUG_INFO, "PlayAsDialog: the layout lacks the picture of OK, Cancel or Delete; that button is missing");

    _listBoxEntries.clear();
    // The click-here text takes row 0 and shifts the players down by one: with players A and B the
    // rows are click-here, A, B, and A is row 1. With an Add button A is row 0.
    if (!_hasAddButton) _listBoxEntries.push_back(l->clickHereText);
    if (_players != nullptr)
        for (const std::string& name : *_players->GetSortedPlayers()) _listBoxEntries.push_back(name);
    // Rows can be empty only with an Add button, since otherwise the click-here row is there.
    if (_listBoxEntries.empty()) SetDeleteInactive(true);

    const int buttonWidth = l->ValueAsInt("playerlist", "buttonwidth", 16, 0, ConfigFile::kMaxSize);
    if (l->listFont == nullptr) DebugVar2(DEBUG_INFO, "PlayAsDialog: [playerlist] names no font; the list is not shown");
    DialogItem* list = AddListBox(_listBoxEntries, 0, l->listPos.x, l->listPos.y, l->listDim.w, l->listDim.h, kList,
                                  l->listFont, l->listTextColor, l->listBackColor, l->listHilightColor, buttonWidth);
    // The names carry a one-pixel text shadow whatever depth the dialog gives its texts.
    if (list != nullptr) list->SetShadowDepth(1);

    if (l->upImage != nullptr) {
        SetUpArrowItem(AddButton(l->upImage, l->upPos.x, l->upPos.y, kUp, DIALOG_EXIT_NONE));
        l->upImage->UseTransparency(false, false);
    }
    if (l->downImage != nullptr) {
        SetDownArrowItem(AddButton(l->downImage, l->downPos.x, l->downPos.y, kDown, DIALOG_EXIT_NONE));
        l->downImage->UseTransparency(false, false);
    }

    // The slider is optional: it needs a knob picture named in [slider] and a successful load.
    // Without it the list still scrolls by the arrows and keys.
    if (!l->Value("slider", "knobimage", std::string()).Text().empty() && _slider.Load(l, "slider")) {
        _slider.AddTo(this, kSlider, 100);
        SetSliderItem(_slider.GetItem());
    }
}

PlayAsDialog::~PlayAsDialog() {
    // The slots below belong to the shell, so once it is gone there is nothing left to detach
    // from.
    if (!_shell) return;
    // The sub-dialogs outlive this dialog in the shell's slots; they must not report to
    // it afterwards.
    for (CastMember* sub : {_shell->_enterNameDialog, _shell->_deleteNameDialog}) {
        // Only a sub-dialog that still reports here is detached; one that has been given another
        // listener keeps it.
        CastMemberDialog* d = sub != nullptr ? sub->AsDialog() : nullptr;
        if (d != nullptr && d->GetListener() == this) d->SetListener(nullptr);
    }
    // The slot may already hold a newer play-as dialog, which must stay registered.
    if (_shell->_playAsDialog == this) _shell->_playAsDialog = nullptr;
}

// ---- Rows ------------------------------------------------------------------------------

bool PlayAsDialog::NoPlayerRow(int row) {
    // A missing list is passed in as row -1 and so counts as no player. With three rows and no Add
    // button, rows 1 and 2 are players; with an Add button rows 0 to 2 are.
    return row < 0 || row >= Rows() || (row == 0 && !_hasAddButton);
}

std::string PlayAsDialog::RowName(int row) {
    if (NoPlayerRow(row)) return std::string();
    return _listBoxEntries[static_cast<size_t>(row)];
}

std::vector<std::string> PlayAsDialog::GetNameList() { return _listBoxEntries; }

void PlayAsDialog::SetDeleteInactive(bool inactive) {
    // The Delete button is missing when the layout has no picture for it.
    if (_deleteItem != nullptr) _deleteItem->SetInactive(inactive);
}

bool PlayAsDialog::PlayerIsSelected() { return true; }

void PlayAsDialog::SetUppercaseOnly(bool on) { _uppercaseOnly = on; }

// Empties the slot before deleting the dialog, so hooks that run during the deletion find no
// half-deleted dialog there. An empty slot counts as success. On false this object is gone and the
// caller must return at once.
bool PlayAsDialog::ReleaseSlot(CastMember*& slot) {
    CastMember* old = slot;
    slot = nullptr;
    if (old == nullptr) return true;
    // A dialog that has left its cast is deleted through the home cast instead; if that is gone
    // too, a plain delete remains.
    Cast* owner = old->GetCast() != nullptr ? old->GetCast() : _homeCast.get();
    // Taking the old dialog out reaches the game's hooks, which may delete this one.
    return CallOut([&] {
        if (owner != nullptr)
            owner->SafeDelete(old);
        else
            delete old;
    }, this);
}

// ---- Input -----------------------------------------------------------------------------

void PlayAsDialog::DialogItemSet(int dialogId, int itemId, int value, bool) {
    if (dialogId != kPlayAsId) return;
    DialogItem* list = _listBoxItem;
    if (itemId == kList) {
        // The click has already moved the list's selection to its row; the report's value
        // is the item's sub-id, the same for every row.
        const int row = list != nullptr ? list->GetListBoxIndex() : value;
        if (NoPlayerRow(row)) {
            SetDeleteInactive(true);
            OpenEnterName();
            return;
        }
        SetDeleteInactive(false);
        const Uint32 now = AnimationManager::Ticks();
        // The second click must hit the same row less than kDoubleClickMs after the first: clicks
        // at 1000 and 1499 ms make a double click, 1000 and 1500 do not.
        if (row == _lastClickedRow && now < _lastClickTime + kDoubleClickMs) {
            // Sends a Return key press instead of calling the OK code directly, so a double click
            // takes the same route as Enter, for which the constructor registered the OK button.
            CallOutLast([&] { KeyDown(SDLK_RETURN, KMOD_NONE, 13, true); });
            return;
        }
        _lastClickedRow = row;
        _lastClickTime = now;
    } else if (itemId == kSlider && list != nullptr) {
        // The number of positions the list can scroll, negative when there are fewer rows than
        // visible lines. The clamp below then gives 0.
        const int range = Rows() - list->GetListBoxNumLines();
        // The slider counts downwards: 100 is the top of the list and 0 the bottom. With 20 rows
        // and 8 visible lines the range is 12, so value 75 gives 25 * 12 / 100 = scroll position
        // 3.
        const int pos = ConfigFile::TruncateToInt((100 - value) * static_cast<double>(range) / 100.0);
        list->SetListBoxScrollPos(std::max(0, std::min(pos, range)));
        CheckArrows();
        RepaintAll(nullptr);
    }
}

bool PlayAsDialog::ArrowKeyPressed(int key) {
    DialogItem* list = _listBoxItem;
    if (list == nullptr) return true;
    const int selected = list->GetListBoxIndex();
    if (key == SDLK_UP) {
        // At the first row, or with nothing selected, the selection stays where it is.
        const int row = selected < 1 ? selected : selected - 1;
        _lastClickedRow = row;
        list->SetListBoxIndex(row);
        // Scrolls only when the new row lies above the last full page: with 20 rows and 8 lines,
        // moving up to row 12 does not scroll, moving up to row 11 does.
        if (row >= 0 && row < Rows() - list->GetListBoxNumLines()) list->ListBoxScrollUp();
    } else if (key == SDLK_DOWN) {
        // Without this, the limit Rows() - 1 below would select row -1.
        if (Rows() == 0) return true;
        const int row = std::min(selected + 1, Rows() - 1);
        _lastClickedRow = row;
        list->SetListBoxIndex(row);
        // The first page needs no scrolling: with 8 visible lines, row 7 still fits and row 8 is
        // the first that scrolls the list.
        if (row >= list->GetListBoxNumLines()) list->ListBoxScrollDown();
    }
    return true;
}

bool PlayAsDialog::DelKeyPressed() {
    // This works whatever the state of the Delete button; OpenDeleteName itself ignores a row that
    // is no player.
    CallOutLast([&] { DialogButtonClicked(kPlayAsId, kDelete, 1); });
    return true;
}

void PlayAsDialog::Animate(unsigned int ms) {
    // A cue or a time-out may end in the dialog being deleted.
    if (!CallOut([&] { CastMemberDialogResizable::Animate(ms); }, this)) return;
    // The click-here row is not a player and must not stop the automatic opening.
    const int players = Rows() - (_hasAddButton ? 0 : 1);
    // Waits until the fade is over and this dialog is the cast's current one, so that the
    // enter-name dialog does not open over a dialog that is still appearing or is covered.
    if (_noAutoOpen || Fading() || players > 0 || _cast == nullptr || _cast->GetDialog() != this) return;
    // Set before the call, since this dialog may not survive it, and so that cancelling the
    // enter-name dialog does not open it again on the next frame.
    _noAutoOpen = true;
    // With no player to choose, the OK branch opens the enter-name dialog.
    CallOutLast([&] { DialogButtonClicked(kPlayAsId, kOK, 1); });
}

// ---- Reports ---------------------------------------------------------------------------

void PlayAsDialog::DialogButtonClicked(int dialogId, int itemId, int button) {
    // Freeing a channel for the sound tells its cue listener, which may delete the dialog.
    if (!CallOut([] { Sound::Play("AU_DIALOG_SELECT", nullptr, -1, 1); }, this)) return;
    if (dialogId == kEnterNameId) {
        EnterNameResult(itemId);
        return;
    }
    if (dialogId == kDeleteNameId) {
        // Only item 1 confirms the deletion; any other answer leaves the player alone.
        if (itemId == 1) DeleteConfirmed();
        return;
    }
    if (dialogId != kPlayAsId) return;
    DialogItem* list = _listBoxItem;
    switch (itemId) {
        case kOK: {
            // Without a list the selection is -1, which leads to the enter-name dialog like the
            // click-here row.
            const int selected = list != nullptr ? list->GetListBoxIndex() : -1;
            if (NoPlayerRow(selected)) {
                SetDeleteInactive(true);
                OpenEnterName();
                break;
            }
            if (!_shell) break;
            // The name is copied because the rows go with this dialog, which the call below may
            // end.
            const std::string name = RowName(selected);
            // The shell may keep the player on the menu instead of pressing the start
            // button that led here again. The game may delete this dialog when it hears
            // of the choice: from there on only the shell is used.
            AppScript* shell = _shell.get();
            const WatchedPtr<DialogListener> shellAlive = static_cast<DialogListener*>(shell);
            bool replay = false;
            if (!CallOut([&] { replay = shell->PlayAsDialogClosed(true, name); }, shellAlive) || !replay) return;
            const int variant = shell->GetGameVariant();
            // A variant of -1 means that no start button led here, so there is nothing to press
            // again.
            if (variant != -1) CallOutLast([&] { shell->ButtonClicked(variant, button); });
            return;
        }
        case kCancel:
            if (_shell) _shell->UnsetGameVariant();
            break;
        case kUp:
            if (list != nullptr) list->ListBoxScrollUp();
            break;
        case kDown:
            if (list != nullptr) list->ListBoxScrollDown();
            break;
        case kAdd:
            SetDeleteInactive(true);
            OpenEnterName();
            break;
        case kDelete:
            OpenDeleteName();
            break;
        default:
            break;
    }
}

// Ignores which item asks. Returning false keeps the dialog open, and with no player selected the
// enter-name dialog is opened through the OK branch. EnterNameResult also calls this directly to
// store a new player's data.
bool PlayAsDialog::ValidateCloseDialog(int) {
    DialogItem* list = _listBoxItem;
    const int selected = list != nullptr ? list->GetListBoxIndex() : -1;
    if (NoPlayerRow(selected)) {
        CallOutLast([&] { DialogButtonClicked(kPlayAsId, kOK, 1); });
        return false;
    }
    std::string name = RowName(selected);
    if (_players != nullptr) {
        const std::vector<std::string>& sorted = *_players->GetSortedPlayers();
        // Turns the row into an index in the player list: without an Add button row 3 is player 2.
        // If the index falls outside that list, the row's own text stays the name.
        const int index = _hasAddButton ? selected : selected - 1;
        if (index >= 0 && index < static_cast<int>(sorted.size())) name = sorted[static_cast<size_t>(index)];
    }
    if (!_shell || _players == nullptr) return true;
    std::string location;
    int rating = kStartingRating;
    // A player just added here gets the starting rating and the location typed for it. For any
    // other player the stored values are read first, so that writing them back below changes
    // nothing.
    if (!_addedName.empty() && name == _addedName) {
        if (_shell->_showPlayerLocation) location = _addedLocation;
    } else {
        if (_shell->_showPlayerRating)
            rating = _players->ValueAsInt("playerrating", name, 1500, -Control::kMaxCount, Control::kMaxCount);
        if (_shell->_showPlayerLocation) location = _players->Value("playerloc", name, std::string("????")).Text();
    }
    // Each value is written only when the shell shows it; otherwise the placeholders set above, an
    // empty location and the starting rating, would replace stored data.
    if (_shell->_showPlayerLocation) _players->AddLocation(name, location);
    if (_shell->_showPlayerRating) _players->AddRating(name, rating);
    return true;
}

// ---- Enter-name dialog -----------------------------------------------------------------

void PlayAsDialog::OpenEnterName() {
    if (!_shell) return;
    // Releasing the old dialog can reach hooks that delete the shell while this dialog survives,
    // so the shell is checked a second time.
    if (!ReleaseSlot(_shell->_enterNameDialog) || !_shell) return;
    ConfigFileEnterNameDialog* cfg = _shell->_enterNameConfig;
    if (cfg == nullptr) {
        DebugVar2(DEBUG_INFO, "PlayAsDialog: no enter-name layout; no player can be added");
        return;
    }
    EnterNameDialog* d = _shell->_showPlayerLocation
                             ? new EnterNameDialog(cfg, _homeCast.get(), kEnterNameId, "", GetNameList(), "", this)
                             : new EnterNameDialog(cfg, _homeCast.get(), kEnterNameId, "", GetNameList(), this);
    // The slot is filled before Init, so if a hook deletes this dialog meanwhile, the destructor
    // finds the new one there and detaches it.
    _shell->_enterNameDialog = d;
    d->SetUppercaseOnly(_uppercaseOnly);
    // Building its controls reaches their hooks, where a game may delete either dialog.
    if (!CallOut([&] { d->Init(cfg, "dialog"); }, this, d)) return;
    // Without a background control the dialog keeps the place its layout gives it.
    ControlBackground* bg = d->GetBackgroundControl();
    d->Show(0, 0, bg != nullptr ? bg->pos.x : -1, bg != nullptr ? bg->pos.y : -1, true, 200);
}

// Item 2 discards the typed name and item 1 accepts it; other items do nothing. An accepted name
// becomes the last row, is selected and is stored in the player list. If a start button led here,
// the dialog then closes itself with the new player as the choice.
void PlayAsDialog::EnterNameResult(int itemId) {
    auto* d = _shell ? dynamic_cast<EnterNameDialog*>(_shell->_enterNameDialog) : nullptr;
    if (d == nullptr) return;
    if (itemId == 2) {
        d->ResetName();
        if (Rows() > 0) SetDeleteInactive(false);
        return;
    }
    bool accepted = false;
    // Both dialogs must survive the check, because the typed name is read from d right after it.
    if (itemId != 1 || !CallOut([&] { accepted = d->ValidateCloseDialog(1); }, this, d) || !accepted) return;
    const std::string name = d->GetTextInputString();
    // The enter-name dialog admits only storable names; one set from outside must not
    // reach the list either.
    if (!ConfigFilePlayers::IsStorableName(name)) {
        DebugVar2(DEBUG_INFO, "PlayAsDialog: a name the player list cannot hold is not added");
        return;
    }
    DialogItem* list = _listBoxItem;
    _listBoxEntries.push_back(name);
    if (list != nullptr) {
        list->SetListBoxIndex(Rows() - 1);
        // Scrolls to the last page so that the new row is visible: 20 rows with 8 lines give
        // position 12, and fewer rows than lines give 0.
        list->SetListBoxScrollPos(std::max(0, Rows() - list->GetListBoxNumLines()));
    }
    SetDeleteInactive(false);
    CheckArrows();
    RepaintAll(nullptr);
    // Remembered so that ValidateCloseDialog uses the starting rating and the typed location for
    // this player.
    _addedName = name;
    _addedLocation.clear();
    if (_players != nullptr) {
        _players->AddPlayer(name);
        if (_shell->_showPlayerLocation) {
            _addedLocation = d->GetLocationInputString();
            _players->AddLocation(name, _addedLocation);
        }
    }
    if (_shell->GetGameVariant() == -1) return;
    // A start button led here: the new player is the choice, as if OK had been pressed.
    bool valid = false;
    if (!CallOut([&] { valid = ValidateCloseDialog(kOK); }, this) || !valid) return;
    // The game may delete this dialog when told of the choice; the home cast's dialogs
    // still go.
    const WatchedPtr<Cast> home = _homeCast;
    if (!CallOut([&] { DetachAndReportClick(kPlayAsId, kOK, 1, 1); }, home)) return;
    if (home) home->ForceDialogsDispose(false);
}

// ---- Delete-name dialog ----------------------------------------------------------------

void PlayAsDialog::OpenDeleteName() {
    DialogItem* list = _listBoxItem;
    const int selected = list != nullptr ? list->GetListBoxIndex() : -1;
    if (NoPlayerRow(selected) || !_shell) return;
    // Keeps the row the question is about, so the answer does not depend on the selection at that
    // later moment.
    _pendingDeleteRow = selected;
    if (!ReleaseSlot(_shell->_deleteNameDialog) || !_shell) return;
    ConfigFileDeleteNameDialog* cfg = _shell->_deleteNameConfig;
    if (cfg == nullptr) {
        DebugVar2(DEBUG_INFO, "PlayAsDialog: no delete-name layout; the player is kept");
        return;
    }
    auto* d = new DeleteNameDialog(cfg, _homeCast.get(), kDeleteNameId, nullptr, RowName(selected), this);
    _shell->_deleteNameDialog = d;
    d->SetListener(this);
    if (!CallOut([&] { d->Init(cfg, "dialog"); }, this, d)) return;
    ControlBackground* bg = d->GetBackgroundControl();
    d->Show(0, 0, bg != nullptr ? bg->pos.x : -1, bg != nullptr ? bg->pos.y : -1, true, 200);
}

// Removes the player in a fixed order: first the row and the selection, then the player list and
// the framework's names, and last the game's hooks, which therefore see the finished state.
void PlayAsDialog::DeleteConfirmed() {
    const int row = _pendingDeleteRow;
    // Cleared at once, so a repeated confirmation finds row -1 and deletes nobody.
    _pendingDeleteRow = -1;
    if (NoPlayerRow(row)) return;
    const std::string name = _listBoxEntries[static_cast<size_t>(row)];
    _listBoxEntries.erase(_listBoxEntries.begin() + row);
    DialogItem* list = _listBoxItem;
    if (list != nullptr && Rows() > 0) {
        // Rows() is already one smaller here. Deleting row 4 of five leaves four rows, so the
        // selection moves to row 3; after any other deletion the index stays and the next player
        // moves into it.
        if (row == Rows()) list->SetListBoxIndex(Rows() - 1);
        list->SetListBoxScrollPos(std::max(0, Rows() - list->GetListBoxNumLines()));
    }
    const int selected = list != nullptr ? list->GetListBoxIndex() : -1;
    CastMemberText* nameText = _shell ? _shell->_playerNameText : nullptr;
    // No player is selected now: either no rows remain or only the click-here row is selected.
    if (NoPlayerRow(selected)) {
        // A text input tells its hooks of the new text; a game may delete this dialog there.
        if (nameText != nullptr && _layout != nullptr &&
            !CallOut([&] { nameText->SetText(_layout->welcomeText); }, this))
            return;
        SetDeleteInactive(true);
        if (_framework) _framework->playerName.clear();
    }
    CheckArrows();
    RepaintAll(nullptr);
    // Keeps Animate from opening the enter-name dialog by itself after the last player has been
    // deleted.
    _noAutoOpen = true;
    if (name == _addedName) _addedName.clear();
    // The player list forgets its current player with it; the menu's line and the hooks
    // below still need to know that it was.
    _deletedCurrent = _players != nullptr && name == _players->_curPlayer ? name : std::string();
    if (_players != nullptr) _players->DeletePlayer(name);
    if (!_deletedCurrent.empty() && _framework) {
        _framework->playerName.clear();
        _framework->playerNameOnly.clear();
        _framework->playerFileName.clear();
    }
    // The game hears of it in its hooks and may delete this dialog or its shell there (the
    // player list goes with the shell); the welcome line is read afresh afterwards.
    const WatchedPtr<AppScript> shell = _shell;
    if (shell)
        CallOutStep([&] { shell->DeletedPlayer(name); },
                    {"AppScript::DeletedPlayer deleted the play-as dialog or its shell",
                     "forget the player's own data only; close the dialog from ScriptDeletedPlayer"},
                    this, shell);
    if (!CallOut([&] { DeletedPlayer(name); }, this, shell)) return;
    if (!_shell) return;
    nameText = _shell->_playerNameText;
    if (nameText != nullptr && !nameText->GetText().empty() && WasCurrent(name) && _layout != nullptr)
        nameText->SetText(_layout->welcomeText);
}

// The remembered name is needed because the player list may have dropped its current player by the
// time this is asked. The test for empty keeps an unset memory from matching an empty name.
bool PlayAsDialog::WasCurrent(const std::string& name) {
    return (!_deletedCurrent.empty() && name == _deletedCurrent) || (_players != nullptr && name == _players->_curPlayer);
}

void PlayAsDialog::DeletedPlayer(const std::string& name) {
    if (!_shell) return;
    CastMemberText* nameText = _shell->_playerNameText;
    const bool named = nameText != nullptr && !nameText->GetText().empty();
    // When the menu shows no player name, the rest runs only if exactly one row is left.
    if (!named && Rows() != 1) return;
    CastMemberText* ratingText = _shell->_playerRatingText;
    if (WasCurrent(name) && _shell->_showPlayerRating && ratingText != nullptr)
        ratingText->SetText("");
    // The hook comes last because a game may delete this dialog in it.
    CallOutLast([&] { ScriptDeletedPlayer(name); });
}

// Does nothing by default; games override it.
void PlayAsDialog::ScriptDeletedPlayer(std::string) {}
