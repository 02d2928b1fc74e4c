// The main menu's options dialog: full screen, high detail, and the volumes of sound
// effects and music of the player's settings ("game.cfg"). Volume and high-detail changes
// take effect at once and go into the settings in memory; OK writes the settings file when
// anything changed and applies the screen mode through the shell. While a volume slider is
// held the player hears what it sets: the music slider fades the menu music in when none
// plays, the sound slider repeats the menu sound on a free channel. Two optional buttons
// open the high-detail notice (dialog 6) and the tell-a-friend form (dialog 7) stacked
// above it; an accepted request goes to the web updater and, 800 ms later, a confirmation
// (dialog 8) is shown.
//
// Item ids: 1 OK, 50 sound-effects slider, 51 music slider, 52 high-detail box, 53
// full-screen box, 54 more information, 55 tell a friend, 20 (a [dialog] control) the
// version text. The shell creates it in AppScript::ShowOptions, calls Init(layout,
// "dialog") and shows it; reports of the dialogs it opens arrive at the same handlers,
// told apart by dialog id.
//
// Every key it reads, with its type and default: docs/config-reference.md, "cfg/doptions.cfg".
#pragma once

#include "dialogs/CastMemberDialogResizable.h"
#include "dialogs/ControlButton.h"
#include "dialogs/ControlCheckBox.h"
#include "dialogs/ControlLabel.h"
#include "dialogs/ControlSlider.h"
#include "foundation/WatchedPtr.h"

#include <string>

class AppScript;
class Channel;
class ConfigFileGame;
class ConfigFileHighDetailDialog;
class ConfigFileTellAFriendDialog;
class Framework;

class OptionsDialog : public CastMemberDialogResizable {
public:
    // The dialog ids of the dialogs the options dialog opens.
    static constexpr int kHighDetailId = 6;
    static constexpr int kTellAFriendId = 7;
    static constexpr int kConfirmationId = 8;

    // Everything but the confirmation is borrowed; the layouts and the shell must outlive
    // the dialog.
    OptionsDialog(Framework* framework, AppScript* shell, ConfigFileGame* game, ConfigFile* layout,
                  ConfigFileHighDetailDialog* highDetailLayout, ConfigFileTellAFriendDialog* tellAFriendLayout,
                  Cast* cast, int id, DialogAttributes* attributes, DialogListener* listener);
    ~OptionsDialog() override;

    using CastMemberDialogResizable::DialogItemSet;

    // State 100 shows the tell-a-friend confirmation.
    void DoState(int state) override;
    // Puts the full-screen and high-detail settings back as they were before the first
    // change; the volumes stay. Then Escape as every dialog handles it.
    bool EscKeyPressed() override;
    void SliderStart() override;
    void SliderStop() override;
    void DialogButtonClicked(int dialogId, int itemId, int button) override;
    void DialogItemSet(int dialogId, int itemId, int value, bool state) override;
    // A closing confirmation is the cast's to delete from then on.
    void DialogDetached(int dialogId) override;
    // The base build, then the version text of item 20.
    void Init(ConfigFile* layout, const std::string& section) override;
    // Ends the previews once the focus is away: the release of a slider held as the focus
    // went never comes here, and the preview would resume with the focus and play on.
    void Animate(unsigned int ms) override;

    // Read by the shell and by tests.
    bool IsChanged() const { return _changed; }
    int GetSavedFullScreen() const { return _savedFullScreen; }
    int GetSavedHighDetail() const { return _savedHighDetail; }
    bool MusicPreviewOn() const { return _musicPreview; }
    Channel* GetPreviewChannel() { return _previewChannel.get(); }
    CastMemberDialogResizable* GetConfirmation() { return _confirmation.get(); }

    // Settings volume (0..127) to slider percentage and back. A percentage gives the volume
    // truncated in single precision (100 % gives 128, which the settings store clamps to
    // 127); a volume shows the percentage that sets it, so every slider position comes back
    // as set after a restart (127 shows 100).
    static int VolumeToPercent(int volume);
    static int PercentToVolume(int percent);

protected:
    // The tell-a-friend form's own steps, kept apart because the form is a class of its
    // own: the form's layout as a plain configuration (also the confirmation's layout), a
    // new form in the cast (dialog id 7, this dialog listening), and whether the shown form
    // accepts its recipient, with its trimmed sender and recipient. A game may override
    // them to use a form of its own.
    virtual ConfigFile* TellAFriendLayout();
    virtual CastMemberDialogResizable* NewTellAFriendForm(Cast* cast);
    virtual bool TellAFriendAccepted(CastMemberDialog* form, std::string& from, std::string& to);

    ConfigFileTellAFriendDialog* GetTellAFriendLayout() { return _tellAFriendLayout; }

private:
    void OpenHighDetailNotice();
    void OpenTellAFriendForm();
    void SendTellAFriend(CastMemberDialog* form, const std::string& from, const std::string& to);
    void ShowConfirmation();
    void EndSoundPreview();
    void EndMusicPreview();
    // Shows a dialog stacked above this one at its background control's position (the
    // layout's own position when it has none).
    static void ShowStacked(CastMemberDialogResizable* dialog);
    // Whether this dialog's cast is deleting its members (and so this dialog).
    bool TornDownByCast();

    ConfigFile* _layout;
    ConfigFileGame* _game;
    ConfigFileHighDetailDialog* _highDetailLayout;
    // The application and the shell are not owned; a game may delete either while the
    // dialog is up (quitting, or ending its shell) and the dialog then leaves them alone.
    WatchedPtr<Framework> _framework;
    ControlCheckBox _fullScreenBox;
    int _highDetailOffered = 0;
    ControlCheckBox _highDetailBox;
    ControlButton _moreInfoButton;
    ControlLabel _musicLabel;
    ControlSlider _musicSlider;
    bool _musicPreview = false;
    ControlButton _okButton;
    ControlLabel _optionsLabel;
    WatchedPtr<AppScript> _shell;
    bool _changed = false;
    ControlLabel _soundsLabel;
    ControlSlider _soundsSlider;
    // Watched: the channels go with the mixer at the application's end.
    WatchedPtr<Channel> _previewChannel;
    int _soundControlsMusic = 0;
    ControlButton _tellAFriendButton;
    ConfigFileTellAFriendDialog* _tellAFriendLayout;
    int _tellAFriendOffered = 0;
    int _savedFullScreen = -1;
    int _savedHighDetail = -1;
    // Owned until it closes; its cast, or the game, may delete it first, and then it reads
    // as null instead of being deleted twice.
    WatchedPtr<CastMemberDialogResizable> _confirmation;
};
