#include "options/OptionsDialog.h"

#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "app/WebUpdater.h"
#include "dialogs/ControlBackground.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "foundation/StringUtils.h"
#include "media/Channel.h"
#include "media/Music.h"
#include "media/Sound.h"
#include "options/ConfigFileHighDetailDialog.h"
#include "options/HighDetailDialog.h"
#include "options/ConfigFileTellAFriendDialog.h"
#include "options/TellAFriendDialog.h"
#include "shell/AppScript.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"

#include <algorithm>
#include <climits>

namespace {

const char kSelectSound[] = "AU_DIALOG_SELECT";
const int kOK = 1;
const int kVersionItem = 20;
const int kSoundsItem = 50;
const int kMusicItem = 51;
const int kHighDetailItem = 52;
const int kFullScreenItem = 53;
const int kMoreInfoItem = 54;
const int kTellAFriendItem = 55;
const int kConfirmationState = 100;

// Stopping a channel to free it for the sound tells that channel's cue listener, a game's
// object that may delete the dialog: true when the dialog is still there.
[[nodiscard]] bool PlaySelect(const OptionsDialog* dialog) {
    return CallOut([] { Sound::Play(kSelectSound, nullptr, -1, 1); }, dialog);
}

// A dialog still in a cast is the cast's to delete at the end of the frame (deleting it at
// once would leave the frame with a dangling member); one that left its cast is deleted here.
// Taking it out reaches the game's hooks: true when the caller is still there.
[[nodiscard]] bool Dispose(CastMember* dialog, const OptionsDialog* caller) {
    if (dialog == nullptr) return true;
    Cast* cast = dialog->GetCast();
    return CallOut([&] {
        if (cast != nullptr)
            cast->SafeDelete(dialog);
        else
            delete dialog;
    }, caller);
}

}  // namespace

// The inverse of PercentToVolume: the smallest percentage that sets at least the volume.
// A truncated back conversion would show a slider set to 22 % (volume 28) as 21 % after a
// restart, and 100 % (stored as 127) as 99 %.
int OptionsDialog::VolumeToPercent(int volume) {
    if (volume <= 0) return 0;
    return (std::min(volume, 128) * 100 + 127) / 128;
}

int OptionsDialog::PercentToVolume(int percent) { return static_cast<int>(static_cast<float>(percent) * 128.0f / 100.0f); }

OptionsDialog::OptionsDialog(Framework* framework, AppScript* shell, ConfigFileGame* game, ConfigFile* layout,
                             ConfigFileHighDetailDialog* highDetailLayout,
                             ConfigFileTellAFriendDialog* tellAFriendLayout, Cast* cast, int id,
                             DialogAttributes* attributes, DialogListener* listener)
    : CastMemberDialogResizable(layout, cast, id, attributes, listener),
      _layout(layout),
      _game(game),
      _highDetailLayout(highDetailLayout),
      _framework(framework),
      _shell(shell),
      _tellAFriendLayout(tellAFriendLayout) {
    SetName("OptionsDialog");
    if (_layout == nullptr) {
        DebugVar2(DEBUG_INFO, "No options layout: the dialog has no items of its own");
        return;
    }
    _fullScreenBox.Load(_layout, "fullscreen");
    _okButton.Load(_layout, "okbutton");
    _tellAFriendOffered = _layout->ValueAsRequiredInt("tellafriend", "use", INT_MIN, INT_MAX);
    if (_tellAFriendOffered != 0) _tellAFriendButton.Load(_layout, "tellafriendbutton");
    _highDetailOffered = _layout->ValueAsRequiredInt("highdetail", "use", INT_MIN, INT_MAX);
    if (_highDetailOffered != 0) {
        _highDetailBox.Load(_layout, "highdetail");
        _moreInfoButton.Load(_layout, "moreinfo");
    }
    _okButton.AddTo(this, kOK, 1);

    const int musicPercent = VolumeToPercent(_game != nullptr ? _game->musicvol : 0);
    const int soundsPercent = VolumeToPercent(_game != nullptr ? _game->soundsvol : 0);
    // A slider section is read only when it names a left image.
    auto namesLeftImage = [this](const char* section) {
        std::string left = _layout->Value(section, "leftimagename", std::string()).Text();
        if (left.empty()) left = _layout->Value(section, "leftimage", std::string()).Text();
        return !left.empty();
    };
    if (namesLeftImage("soundsslider")) {
        if (_soundsSlider.Load(_layout, "soundsslider")) _soundsSlider.AddTo(this, kSoundsItem, soundsPercent);
        if (_layout->ValueAsNumber("soundsslider", "soundcontrolsmusic", 0.0, INT_MIN, INT_MAX) == 1.0)
            _soundControlsMusic = 1;
    }
    if (namesLeftImage("musicslider") && _musicSlider.Load(_layout, "musicslider"))
        _musicSlider.AddTo(this, kMusicItem, musicPercent);

    if (_optionsLabel.Load(_layout, "optionslabel")) _optionsLabel.AddTo(this);
    if (_musicLabel.Load(_layout, "musiclabel")) _musicLabel.AddTo(this);
    if (_soundsLabel.Load(_layout, "soundslabel")) _soundsLabel.AddTo(this);

    if (_highDetailOffered != 0) {
        _highDetailBox.AddTo(this, kHighDetailItem, _game != nullptr && _game->highdetail, true);
        if (_moreInfoButton.image != nullptr) _moreInfoButton.AddTo(this, kMoreInfoItem, 0);
    }
    if (_tellAFriendOffered != 0) _tellAFriendButton.AddTo(this, kTellAFriendItem, 0);

    bool fullScreen = _game != nullptr && _game->fullscreen;
    if (_layout->ValueAsNumber("fullscreen", "reflectreality", 1.0, INT_MIN, INT_MAX) == 1.0 && _framework &&
        _framework->primaryManager != nullptr)
        fullScreen = _framework->primaryManager->IsFullScreen();
    const bool immediate = _layout->ValueAsNumber("fullscreen", "immediateaction", 1.0, INT_MIN, INT_MAX) == 1.0;
    _fullScreenBox.AddTo(this, kFullScreenItem, fullScreen, immediate);
    _savedFullScreen = -1;
    _savedHighDetail = -1;
}

OptionsDialog::~OptionsDialog() {
    // A preview is the dialog's: it does not play on after it.
    EndSoundPreview();
    EndMusicPreview();
    if (TornDownByCast()) {
        // The cast deletes every member now, the confirmation among them (perhaps already):
        // it is not touched here.
        _confirmation = nullptr;
        return;
    }
    if (!Dispose(_confirmation.get(), this)) return;
    _confirmation = nullptr;
    // The notice and the form stay with the shell; they must not report to a dead dialog.
    if (_shell) {
        for (CastMember* sub : {_shell->_highDetailDialog, _shell->_tellAFriendDialog}) {
            CastMemberDialog* d = sub != nullptr ? sub->AsDialog() : nullptr;
            if (d != nullptr && d->GetListener() == static_cast<DialogListener*>(this)) d->SetListener(nullptr);
        }
    }
}

bool OptionsDialog::TornDownByCast() {
    Cast* cast = GetCast();
    return cast != nullptr && !cast->Contains(this) && !cast->RemovedMembersContains(this);
}

void OptionsDialog::Init(ConfigFile* layout, const std::string& section) {
    // Building the controls reaches their hooks, where a game may delete the dialog.
    if (!CallOut([&] { CastMemberDialogResizable::Init(layout, section); }, this)) return;
    DialogItem* version = GetItemByID(kVersionItem);
    if (version != nullptr) version->SetText("ver " + Debug::GetProductVersion());
}

// ---- Item changes ----------------------------------------------------------------------

void OptionsDialog::DialogItemSet(int, int itemId, int value, bool state) {
    // The items report their start values while they are added: those are no changes.
    if (_constructing) return;
    if (itemId == kFullScreenItem) {
        if (GetAnimationManager() == nullptr) return;
        if (_savedFullScreen == -1) _savedFullScreen = state ? 0 : 1;
        if (!PlaySelect(this)) return;
        _changed = true;
        if (_game != nullptr) _game->SetFullScreen(state, false);
        return;
    }
    if (itemId == kHighDetailItem) {
        if (_savedHighDetail == -1) _savedHighDetail = state ? 0 : 1;
        if (_framework) _framework->SetHighDetail(state);
        if (!PlaySelect(this)) return;
        _changed = true;
        if (_game != nullptr) _game->SetHighDetail(state, false);
        return;
    }
    const int volume = PercentToVolume(value);
    if (itemId == kSoundsItem) {
        _changed = true;
        if (_game != nullptr) _game->SetSoundsVolume(volume, false);
        if (_framework) _framework->SetVolumeSounds(volume);
        if (_soundControlsMusic == 1) {
            if (_game != nullptr) _game->SetMusicVolume(volume, false);
            if (_framework) _framework->SetVolumeMusic(volume);
        }
    } else if (itemId == kMusicItem) {
        if (_framework) _framework->SetVolumeMusic(volume);
        _changed = true;
        if (_game != nullptr) _game->SetMusicVolume(volume, false);
    }
}

// ---- Slider previews -------------------------------------------------------------------

void OptionsDialog::SliderStart() {
    DialogItem* pressed = _pressedItem;
    if (pressed == nullptr) return;
    if (pressed == _musicSlider.GetItem()) {
        // Without the shell's menu music (the menu was never built) there is nothing to hear.
        Music* music = _shell ? _shell->_menuMusic : nullptr;
        if (!Music::IsPlaying() && music != nullptr) {
            _musicPreview = true;
            Music::FadeIn(music, 500, -1, 0.0);
        }
    } else if (pressed == _soundsSlider.GetItem() && _soundControlsMusic == 0) {
        Sound* sound = _shell ? _shell->_menuSound : nullptr;
        if (sound == nullptr) return;
        // Taking a channel stops what it played and tells its cue listener, a game's object.
        Channel* channel = nullptr;
        if (!CallOut([&] { channel = Channel::GetChannel(-1); }, this, _shell)) return;
        // With every channel busy the answer is the null channel (-1), which stands for all
        // channels: playing and stopping it would silence every sound of the game.
        if (channel == nullptr || channel->GetChannelNum() < 0) return;
        EndSoundPreview();
        _previewChannel = channel;
        channel->Play(sound, 99, -1, nullptr, std::string(), -1, 1);
    }
}

void OptionsDialog::SliderStop() {
    DialogItem* pressed = _pressedItem;
    if (pressed == nullptr) return;
    if (pressed == _musicSlider.GetItem())
        EndMusicPreview();
    else if (pressed == _soundsSlider.GetItem())
        EndSoundPreview();
}

void OptionsDialog::EndSoundPreview() {
    Channel* channel = _previewChannel.get();
    _previewChannel.reset();
    if (channel != nullptr) channel->Stop();
}

void OptionsDialog::Animate(unsigned int ms) {
    const Framework* app = _framework.get();
    if (app != nullptr && !app->inputFocus) {
        EndSoundPreview();
        EndMusicPreview();
    }
    CastMemberDialogResizable::Animate(ms);
}

void OptionsDialog::EndMusicPreview() {
    if (!_musicPreview) return;
    _musicPreview = false;
    Music::FadeOut(1000);
}

// ---- Buttons ---------------------------------------------------------------------------

void OptionsDialog::DialogButtonClicked(int dialogId, int itemId, int) {
    if (!PlaySelect(this)) return;
    EndSoundPreview();
    EndMusicPreview();
    if (dialogId == GetID()) {
        switch (itemId) {
            case kOK:
                if (!_changed) break;
                _changed = false;
                if (_game != nullptr) {
                    _game->Flush();
                    AppScript* shell = _shell.get();
                    const bool fullScreen = _game->fullscreen;
                    if (shell != nullptr)
                        CallOutStep([&] { shell->SetFullScreen(fullScreen); },
                                    {"SetFullScreen deleted the shell or the options dialog",
                                     "only switch the screen mode there; end the shell from a later state"},
                                    shell, this);
                }
                break;
            case kMoreInfoItem:
                OpenHighDetailNotice();
                break;
            case kTellAFriendItem:
                OpenTellAFriendForm();
                break;
            default:
                break;
        }
        return;
    }
    if (dialogId != kTellAFriendId || itemId != kOK || !_shell) return;
    CastMember* held = _shell->_tellAFriendDialog;
    CastMemberDialog* form = held != nullptr ? held->AsDialog() : nullptr;
    if (form == nullptr) return;
    std::string from, to;
    bool accepted = false;
    if (!CallOut([&] { accepted = TellAFriendAccepted(form, from, to); }, this, form)) return;
    if (accepted) SendTellAFriend(form, from, to);
}

void OptionsDialog::DialogDetached(int dialogId) {
    // The confirmation leaves its cast after its fade-out and the cast deletes it then.
    if (dialogId == kConfirmationId) _confirmation = nullptr;
}

void OptionsDialog::ShowStacked(CastMemberDialogResizable* dialog) {
    ControlBackground* background = dialog->GetBackgroundControl();
    if (background != nullptr)
        dialog->Show(0, 0, background->pos.x, background->pos.y, true, 200);
    else
        dialog->Show(0, 0, -1, -1, true, 200);
}

void OptionsDialog::OpenHighDetailNotice() {
    if (!_shell || _highDetailLayout == nullptr) {
        DebugVar2(DEBUG_INFO, "No high-detail layout or shell: the notice is not shown");
        return;
    }
    if (!Dispose(_shell->_highDetailDialog, this) || !_shell) return;
    _shell->_highDetailDialog = nullptr;
    auto* notice = new HighDetailDialog(_highDetailLayout, GetCast(), kHighDetailId, nullptr, this);
    _shell->_highDetailDialog = notice;
    notice->SetListener(this);
    notice->Init(_highDetailLayout, "dialog");
    ShowStacked(notice);
}

void OptionsDialog::OpenTellAFriendForm() {
    if (!_shell) return;
    ConfigFile* layout = TellAFriendLayout();
    if (layout == nullptr) {
        DebugVar2(DEBUG_INFO, "No tell-a-friend form: the button opens nothing");
        return;
    }
    if (!Dispose(_shell->_tellAFriendDialog, this) || !_shell) return;
    _shell->_tellAFriendDialog = nullptr;
    CastMemberDialogResizable* form = NewTellAFriendForm(GetCast());
    if (form == nullptr) return;
    _shell->_tellAFriendDialog = form;
    form->SetListener(this);
    form->Init(layout, "dialog");
    ShowStacked(form);
}

void OptionsDialog::SendTellAFriend(CastMemberDialog* form, const std::string& from, const std::string& to) {
    const std::string sender = StringUtils::URLEncode(from);
    const std::string recipient = StringUtils::URLEncode(to);
    if (!_framework) return;
    if (_framework->webUpdater != nullptr && _framework->webUpdater->IsRunning() && Verbose())
        DebugVar2(DEBUG_INFO, "Send E-Mail Failed! %s %s", sender.c_str(), recipient.c_str());
    _framework->CreateNewWebUpdater(1, sender, recipient);
    if (!CallOut([&] { form->DetachDialog(); }, this)) return;
    ChangeState(kConfirmationState, 800);
}

// ---- States and keys -------------------------------------------------------------------

void OptionsDialog::DoState(int state) {
    // A state's time-out may close the dialog, and a game's hook delete it.
    if (!CallOut([&] { CastMemberDialogResizable::DoState(state); }, this)) return;
    if (state == kConfirmationState) ShowConfirmation();
}

void OptionsDialog::ShowConfirmation() {
    ConfigFile* layout = TellAFriendLayout();
    if (layout == nullptr) return;
    if (!Dispose(_confirmation.get(), this)) return;
    _confirmation = new CastMemberDialogResizable(layout, GetCast(), kConfirmationId, nullptr, this);
    // Once it closes it leaves the cast, which deletes it then (see DialogDetached).
    _confirmation->DeleteOnRemovedFromCast(true);
    CastMemberDialogResizable* confirmation = _confirmation.get();
    if (!CallOut([&] { confirmation->Init(layout, "confirmation"); }, this, confirmation)) return;
    ShowStacked(confirmation);
}

bool OptionsDialog::EscKeyPressed() {
    _changed = false;
    if (_game != nullptr && _savedFullScreen != -1) _game->SetFullScreen(_savedFullScreen != 0, false);
    if (_savedHighDetail != -1) {
        if (_framework) _framework->SetHighDetail(_savedHighDetail != 0);
        if (_game != nullptr) _game->SetHighDetail(_savedHighDetail != 0, false);
    }
    _savedFullScreen = -1;
    _savedHighDetail = -1;
    return CastMemberDialogResizable::EscKeyPressed();
}

// ---- Tell-a-friend form ----------------------------------------------------------------

ConfigFile* OptionsDialog::TellAFriendLayout() { return _tellAFriendLayout; }

CastMemberDialogResizable* OptionsDialog::NewTellAFriendForm(Cast* cast) {
    if (_tellAFriendLayout == nullptr) return nullptr;
    return new TellAFriendDialog(_tellAFriendLayout, cast, 7, this);
}

bool OptionsDialog::TellAFriendAccepted(CastMemberDialog* form, std::string& from, std::string& to) {
    auto* tell = dynamic_cast<TellAFriendDialog*>(form);
    if (tell == nullptr || !tell->CheckEMail()) return false;
    from = tell->GetFrom();
    to = tell->GetTo();
    return true;
}
