// The main menu's play-as dialog: a scrolling list of the player profiles with OK,
// Cancel, Delete and arrow buttons, an optional Add button and an optional scroll slider.
// OK writes the chosen player's location and rating and hands the player to the shell,
// which, when a start button led here, then starts that game variant. Players are added
// through the enter-name dialog (id 2) and deleted through the delete-name dialog (id 3),
// both opened stacked above this one with this dialog as their listener; the shell owns
// them in its slots.
//
// Without an Add button the first row is a click-here row that opens the enter-name
// dialog; when the list holds no player the dialog opens it by itself once, as soon as it
// is on screen and on top.
//
// Its own dialog id must be 1: reports of dialog 1 are its own, of 2 the enter-name
// dialog's, of 3 the delete-name dialog's.
#pragma once

#include "dialogs/CastMemberDialogResizable.h"
#include "dialogs/ControlSlider.h"
#include "foundation/WatchedPtr.h"

#include <SDL.h>

#include <string>
#include <vector>

class AppScript;
class ConfigFilePlayAsDialog;
class ConfigFilePlayers;
class DialogItem;
class Framework;

class PlayAsDialog : public CastMemberDialogResizable {
public:
    // Item ids.
    static constexpr int kOK = 1;
    static constexpr int kCancel = 2;
    static constexpr int kUp = 3;
    static constexpr int kDown = 4;
    static constexpr int kList = 5;
    static constexpr int kSlider = 50;
    static constexpr int kAdd = 51;
    static constexpr int kDelete = 100;
    // Dialog ids of this dialog and the two it opens.
    static constexpr int kPlayAsId = 1;
    static constexpr int kEnterNameId = 2;
    static constexpr int kDeleteNameId = 3;
    // Two clicks on one row closer than this are a double click (OK).
    static constexpr Uint32 kDoubleClickMs = 500;

    // Creates the buttons, the list of the players in creation order and the arrows;
    // the shell then builds the rest with Init(layout, "dialog") and shows it.
    PlayAsDialog(ConfigFilePlayers* players, ConfigFilePlayAsDialog* layout, AppScript* shell, Cast* cast, int id,
                 DialogAttributes* attributes, Framework* framework, DialogListener* listener);
    // The sub-dialogs in the shell's slots stop reporting to this dialog.
    ~PlayAsDialog() override;

    using CastMemberDialogResizable::DialogItemSet;

    // The frame's work, then the automatic opening of the enter-name dialog.
    void Animate(unsigned int ms) override;
    // OK closes only with a player chosen; writes its location and rating first.
    bool ValidateCloseDialog(int itemId) override;
    // The Delete key is the Delete button.
    bool DelKeyPressed() override;
    // Up and down move the selection and keep it in view.
    bool ArrowKeyPressed(int key) override;
    void DialogButtonClicked(int dialogId, int itemId, int button) override;
    // The list was clicked or the slider moved.
    void DialogItemSet(int dialogId, int itemId, int value, bool state) override;

    // After a player was deleted here; ScriptDeletedPlayer is a hook for games.
    virtual void DeletedPlayer(const std::string& name);
    virtual bool PlayerIsSelected();
    virtual void ScriptDeletedPlayer(std::string name);
    // Typed names become capitals in every enter-name dialog opened from here.
    virtual void SetUppercaseOnly(bool on);
    // The rows, with the click-here row when there is one.
    virtual std::vector<std::string> GetNameList();

    DialogItem* GetDeleteItem() { return _deleteItem; }
    DialogItem* GetAddItem() { return _addItem; }
    bool HasAddButton() const { return _hasAddButton; }

protected:
    // Whether the row is the click-here row, or there is no row to choose.
    bool NoPlayerRow(int row);
    // The player of the row, from the rows (empty for the click-here row).
    std::string RowName(int row);
    void OpenEnterName();
    void OpenDeleteName();
    void EnterNameResult(int itemId);
    void DeleteConfirmed();
    void SetDeleteInactive(bool inactive);
    // The shell's slot dialog, deleted through the cast this dialog was made in. True when
    // this dialog outlived the game's hooks that the deletion reaches.
    [[nodiscard]] bool ReleaseSlot(CastMember*& slot);
    int Rows() const { return static_cast<int>(_listBoxEntries.size()); }

private:
    // Whether the name was the current player before this dialog deleted it, or is now.
    bool WasCurrent(const std::string& name);

    // Not owned. A game may delete its shell, or quit, while the dialog is still up: both
    // are watched and the dialog then leaves them alone. The player list and the layout are
    // the shell's and go with it.
    WatchedPtr<AppScript> _shell;
    ConfigFilePlayers* _players = nullptr;
    WatchedPtr<Framework> _framework;
    ConfigFilePlayAsDialog* _layout = nullptr;
    DialogItem* _deleteItem = nullptr;
    int _pendingDeleteRow = -1;
    int _lastClickedRow = -1;
    Uint32 _lastClickTime = 0;
    ControlSlider _slider;
    DialogItem* _addItem = nullptr;
    bool _noAutoOpen = false;
    bool _hasAddButton = false;
    bool _uppercaseOnly = false;
    // The cast the dialog was made in: a closed dialog has left it, and the sub-dialogs
    // are made and released there. The game may delete it (with its screen) first.
    WatchedPtr<Cast> _homeCast;
    // The player added through this dialog, with the location typed for it: OK on that
    // player writes the starting rating and that location; any other player keeps what
    // the list holds for it.
    std::string _addedName;
    std::string _addedLocation;
    // The player just deleted when it was the current one (the list no longer names it).
    std::string _deletedCurrent;
};
