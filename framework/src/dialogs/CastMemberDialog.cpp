#include "dialogs/CastMemberDialog.h"

#include "app/Application.h"
#include "dialogs/ButtonInfo.h"
#include "dialogs/Control.h"
#include "dialogs/ControlButton.h"
#include "dialogs/DialogAttributes.h"
#include "dialogs/DialogItem.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "foundation/StringUtils.h"
#include "media/Canvas.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/SDL_VideoWrapper.h"
#include "media/Sound.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMemberTooltip.h"

#include <algorithm>
#include <cctype>

namespace {

// A dialog's members repaint as a step of the dialog's work.
constexpr StepRule kMembersDirtyStep{"SetMembersDirty deleted the dialog it repaints",
                                     "close the dialog from DialogButtonClicked or a later frame, with Detach"};

// A text is judged as a step of the dialog's build.
constexpr StepRule kValidateTextStep{"ValidateText deleted the dialog asking about a text, or the text's item",
                                     "refuse the text by returning false; close the dialog later, with Detach"};

}  // namespace

static int _centerOffsetX = 0;
static int _centerOffsetY = 0;

// ---- Construction ----------------------------------------------------------------------

CastMemberDialog::CastMemberDialog(Cast* cast, int id, DialogAttributes* attributes, DialogListener* listener)
    : CastMember(cast, 200, 200, 1) {
    _keptListener.Add(_listener);
    _constructing = true;
    _sortControls = true;
    _foreColor = _shadowColor = _borderColorLight = _borderColorDark = Color(0, 0, 0, 255);
    _textColor = _textShadowColor = _titleColor = _titleShadowColor = Color(0, 0, 0, 255);
    _overlayPos = FrPoint(0, 0);
    _moveToOnShow = FrPoint(0, 0);
    _constructedAt = DefaultNow();
    _firstFadeIn = true;
    _exitOnAnyClick = false;
    SetName("Dialog");
    SetPauseable(false);
    _backImage = nullptr;
    _canvas = nullptr;
    _checkBoxImage = nullptr;
    _radioImage = nullptr;
    _focusedInput = nullptr;
    Init();
    _animationManager = cast != nullptr ? cast->GetAnimationManager() : nullptr;
    if (_animationManager != nullptr) _animationManagerAlive.emplace(_animationManager->Watched());
    SetID(id);
    SetListener(listener);
    _borderWidth = 1;
    _fadeInTime = 0;
    _fadeOutTime = 1;
    _savedFadeOutTime = 0;
    _fadesBlocked = false;
    _wasModeless = false;
    _listBoxEntries.clear();
    _detached = false;
    SetAttributes(attributes);
    AllowInput(true);
    AllowKeystrokes(true);
    AllowDragging(_animationManager != nullptr ? _animationManager->DefaultDialogDragging() : true);
}

void CastMemberDialog::Init() {
    _showFinished = false;
    _canvas = nullptr;
    _okButton = _cancelButton = nullptr;
    _shown = false;
    _pressedItem = nullptr;
    _hasButtonRow = false;
    _modeless = _wasModeless = false;
    _rect = Rectangle(0, 0, 0, 0);
    _enterKeyItem = _escKeyItem = _upArrowItem = _downArrowItem = _sliderItem = _listBoxItem = nullptr;
    _upArrowActive = _downArrowActive = _sliderActive = false;
    _caretTime = 0;
    _caretVisible = false;
    _scalable = true;
    _backgroundDirty = true;
    _overlayImage = nullptr;
    _overlayShown = false;
    _moveToOnShow = FrPoint(0, 0);
    _moveToOnShowTime = 0;
    _fadeInAlpha = 255;
    _disposeOnMouseDownOutside = false;
}

CastMemberDialog::~CastMemberDialog() { Clear(); }

AnimationManager* CastMemberDialog::Screen() {
    if (_animationManager != nullptr && !(_animationManagerAlive && _animationManagerAlive->Alive())) {
        _animationManager = GetAnimationManager();
        _animationManagerAlive.reset();
        if (_animationManager != nullptr) _animationManagerAlive.emplace(_animationManager->Watched());
    }
    return _animationManager;
}

unsigned int CastMemberDialog::DefaultNow() {
    AnimationManager* m = GetDefaultAnimationManager();
    return m != nullptr ? m->GetNow() : 0;
}

int CastMemberDialog::GetClassMemberType() { return CMT_DIALOG; }

// ---- Look ------------------------------------------------------------------------------

void CastMemberDialog::SetListener(DialogListener* listener) {
    _listener = listener == static_cast<DialogListener*>(this) ? nullptr : listener;
}

void CastMemberDialog::SetAttributes(DialogAttributes* attributes) {
    if (attributes == nullptr) return;
    _attributes = attributes;
    _foreColor = attributes->GetColor(DialogAttributes::COL_TEXT);
    _shadowColor = attributes->GetColor(DialogAttributes::COL_SHADOW);
    _borderColorLight = attributes->GetColor(DialogAttributes::COL_BORDER_LIGHT);
    _borderColorDark = attributes->GetColor(DialogAttributes::COL_BORDER_DARK);
    _borderWidth = std::clamp(attributes->GetBorderWidth(), 0, 10);
    _textFont = attributes->GetTextFont();
    _titleFont = attributes->GetTitleFont();
    _textShadowDepth = attributes->GetTextShadowDepth();
    _backImage = attributes->GetImage(DialogAttributes::IMG_BACKGROUND);
    SetButtonImages(attributes->GetImage(DialogAttributes::IMG_OK), attributes->GetImage(DialogAttributes::IMG_CANCEL));
    _checkBoxImage = attributes->GetImage(DialogAttributes::IMG_CHECKBOX);
    SetTransparency(_checkBoxImage);
    _radioImage = attributes->GetImage(DialogAttributes::IMG_RADIO);
    SetTransparency(_radioImage);
    _iconImage = attributes->GetImage(DialogAttributes::IMG_ICON);
    SetTransparency(_iconImage);
    Repaint();
}

void CastMemberDialog::SetTransparency(Image* image) {
    if (image != nullptr) image->UseTransparency(true, false);
}

void CastMemberDialog::SetButtonImages(Image* ok, Image* cancel) {
    _okButtonImage = ok;
    _cancelButtonImage = cancel;
    SetTransparency(ok);
    SetTransparency(cancel);
    if (_okButton != nullptr) _okButton->SetImage(ok);
    if (_cancelButton != nullptr) _cancelButton->SetImage(cancel);
    Repaint();
}

void CastMemberDialog::SetBackImage(Image* image) {
    _backImage = image;
    UpdateBackground();
    RepaintAll(nullptr);
}

void CastMemberDialog::SetOverlayImage(Image* image, int x, int y) {
    _overlayImage = image;
    if (x > 0) _overlayPos.x = x;
    if (y > 0) _overlayPos.y = y;
    _overlayShown = true;
    _backgroundDirty = true;
}

void CastMemberDialog::InitBackground(Image* image, bool transparent) {
    _backImage = image;
    if (transparent) UseTransparentBackground();
}

void CastMemberDialog::InitOverlay(Image* image, FrPoint pos) {
    _overlayImage = image;
    _overlayPos = pos;
}

void CastMemberDialog::InitCheckBox(Image* image) {
    _checkBoxImage = image;
    SetTransparency(image);
}

void CastMemberDialog::InitRadio(Image* image) {
    _radioImage = image;
    SetTransparency(image);
}

void CastMemberDialog::InitIcon(Image* image) {
    _iconImage = image;
    SetTransparency(image);
}

void CastMemberDialog::InitTextFont(Font* font, Color colour, int shadowDepth, Color shadowColour) {
    _textFont = font;
    _textColor = colour;
    _textShadowDepth = shadowDepth;
    _textShadowColor = shadowColour;
    _foreColor = colour;
    _shadowColor = shadowColour;
}

void CastMemberDialog::InitTitleFont(Font* font, Color colour, int shadowDepth, Color shadowColour) {
    _titleFont = font;
    _titleColor = colour;
    _titleShadowDepth = shadowDepth;
    _titleShadowColor = shadowColour;
}

void CastMemberDialog::InitBorders(Color light, Color dark, int width) {
    _borderColorLight = light;
    _borderColorDark = dark;
    _borderWidth = std::clamp(width, 0, 10);
}

void CastMemberDialog::InitMoveToOnShow(FrPoint offset, int ms) {
    _moveToOnShow = offset;
    _moveToOnShowTime = std::max(1, ms);
}

void CastMemberDialog::InitFade(int fadeInMs, int fadeOutMs, int alpha) {
    SetFadeInTime(fadeInMs);
    SetFadeOutTime(fadeOutMs);
    _fadeInAlpha = alpha;
}

void CastMemberDialog::InitButton(Image* image, FrPoint position, int id, int role) {
    _buttonInfos.push_back(new ButtonInfo(image, position, id, role));
}

void CastMemberDialog::SetCenterOffset(int x, int y) {
    _centerOffsetX = x;
    _centerOffsetY = y;
}

Color& CastMemberDialog::GetForeColor() { return _foreColor; }
int CastMemberDialog::GetFontSize() { return _textFont != nullptr ? _textFont->GetH() : 0; }
DialogItem* CastMemberDialog::GetListboxItem() { return _listBoxItem; }
int CastMemberDialog::GetRadioSetting(int) { return _radioSetting; }
DialogAttributes* CastMemberDialog::GetAttributes() { return _attributes; }
Canvas* CastMemberDialog::GetCanvas() { return _canvas; }
// Kept for the next Show too: Show restores the flag saved at the last closing, which
// would otherwise undo a choice made before the first Show.
void CastMemberDialog::SetModeless(bool on) { _modeless = _wasModeless = on; }
bool CastMemberDialog::IsModeless() { return _modeless; }

// ---- Item builders ---------------------------------------------------------------------

bool CastMemberDialog::ValidateText(DialogItem* item) {
    return item != nullptr && !item->_text.empty() && item->_font != nullptr;
}

DialogItem* CastMemberDialog::AddText(std::string text, int x, int y, int id, Color& colour, Font* font,
                                      int justification, int width) {
    if (text.empty()) text = " ";
    DialogItem* item = new DialogItem(this, DIALOGITEM_TEXT, x, y, id, justification, width, false, 0, 2);
    item->SetTextProperties(text, font, colour, _textShadowDepth);
    if (!CallOutStep([&] { return ValidateText(item); }, kValidateTextStep, this, item)) {
        delete item;
        return nullptr;
    }
    _items.push_back(item);
    return item;
}

DialogItem* CastMemberDialog::AddText(std::string text, int x, int y, int id, Color& colour, Font* font) {
    return AddText(std::move(text), x, y, id, colour, font, 0, 0);
}

DialogItem* CastMemberDialog::AddText(std::string text, int x, int y) {
    return AddText(std::move(text), x, y, 0, _foreColor, _textFont, 1, 0);
}

DialogItem* CastMemberDialog::AddText(std::string text, int x, int y, int justification, int width) {
    return AddText(std::move(text), x, y, 0, _foreColor, _textFont, justification, width);
}

DialogItem* CastMemberDialog::AddText(std::string text, int y) {
    return AddText(std::move(text), -1, y, 0, _foreColor, _textFont, 1, 0);
}

DialogItem* CastMemberDialog::AddText(std::string text, int y, int justification, int width) {
    return AddText(std::move(text), -1, y, 0, _foreColor, _textFont, justification, width);
}

// The underline is the font's style only while the text is rendered; the font is shared.
DialogItem* CastMemberDialog::AddClickableText(std::string text, int x, int y, Color& colour, Font* font,
                                               int justification, int width, int id) {
    if (text.empty()) text = " ";
    DialogItem* item = new DialogItem(this, DIALOGITEM_CLICKABLETEXT, x, y, id, justification, width, false, 0, 2);
    if (font != nullptr) font->SetStyle(Font::STYLE_UNDERLINE);
    item->SetTextProperties(text, font, colour, _textShadowDepth);
    if (font != nullptr) font->SetStyle(Font::STYLE_NORMAL);
    if (!CallOutStep([&] { return ValidateText(item); }, kValidateTextStep, this, item)) {
        delete item;
        return nullptr;
    }
    _items.push_back(item);
    return item;
}

DialogItem* CastMemberDialog::AddClickableText(std::string text, int x, int y, Color& colour, Font* font, int id) {
    return AddClickableText(std::move(text), x, y, colour, font, 0, 0, id);
}

DialogItem* CastMemberDialog::AddCheckBox(std::string text, int x, int y, int id, bool on, int indent, Color& colour,
                                          Font* font, bool immediate, Image* image, int textOffset) {
    DialogItem* item = new DialogItem(this, DIALOGITEM_CHECKBOX, x, y, id, 4, immediate, 1);
    item->SetTextProperties(text, font, colour, _textShadowDepth);
    item->_state = item->_committedState = on;
    item->SetIndent(indent);
    item->SetTextOffset(textOffset);
    Image* picture = _checkBoxImage != nullptr ? _checkBoxImage : image;
    if (!CallOutStep([&] { return ValidateText(item); }, kValidateTextStep, this, item) || picture == nullptr) {
        delete item;
        return nullptr;
    }
    item->SetImage(picture);
    _items.push_back(item);
    return item;
}

DialogItem* CastMemberDialog::AddCheckBox(std::string text, int x, int y, int id, bool on, int indent,
                                          bool immediate, Image* image) {
    return AddCheckBox(std::move(text), x, y, id, on, indent, _foreColor, _textFont, immediate, image, 0);
}

// Each key of the section names a control section. A control the dialog refused an item
// (a missing picture, font or text) is dropped with a log line: keeping it would leave
// layout and key handling with a control that shows nothing. Returns the number of keys.
int CastMemberDialog::AddControlsFromConfig(ConfigFile* cfg, std::string section) {
    if (cfg == nullptr) return 0;
    std::vector<std::string> keys = cfg->GetKeysInSection(section);
    if (_sortControls) std::sort(keys.begin(), keys.end());
    if (keys.empty()) {
        DebugVar2(DEBUG_INFO, "AddControlsFromConfig: the controls section [%s] lists no controls", section.c_str());
        return 0;
    }
    bool hasBackground = false;
    for (const std::string& key : keys) {
        const std::string name = cfg->Value(section, key, std::string("_end_")).Text();
        Control* control = Control::CreateControlFromConfig(cfg, name);
        if (control == nullptr) {
            DebugVar2(DEBUG_INFO, "AddControlsFromConfig: [%s] names no control kind; skipped", name.c_str());
            continue;
        }
        // The control reads its section as a step of the build; adding its item may reach
        // the game (a background's shadow rescales the dialog), which may delete the dialog
        // there.
        CallOutStep([&] { control->Load(cfg, name); },
                    {"Control::Load deleted the dialog reading its layout",
                     "read the control's section only; close the dialog later, with Detach"},
                    this);
        if (!CallOut([&] { control->AddTo(this); }, this)) {
            delete control;
            return 0;
        }
        const bool background = control->GetKind() == CONTROL_BACKGROUND;
        if (!background && control->GetItem() == nullptr) {
            DebugVar2(DEBUG_INFO, "AddControlsFromConfig: control [%s] added nothing; dropped", name.c_str());
            delete control;
            continue;
        }
        _controls.push_back(control);
        if (background) hasBackground = true;
    }
    if (!hasBackground)
        DebugVar2(DEBUG_INFO, "AddControlsFromConfig: the controls of [%s] have no background", section.c_str());
    SetKeyEquivalentsFromConfig();
    return static_cast<int>(keys.size());
}

void CastMemberDialog::SetKeyEquivalentsFromConfig() {
    for (Control* control : _controls) {
        if (control->GetKind() != CONTROL_BUTTON) continue;
        auto* button = static_cast<ControlButton*>(control);
        if (button->esc) SetEscKeyItem(button->GetItem());
        if (button->enter) SetEnterKeyItem(button->GetItem());
    }
}

DialogItem* CastMemberDialog::AddRadioButton(std::string text, int x, int y, int id, int subId, bool selected,
                                             Color& colour, Font* font, bool immediate, Image* image) {
    DialogItem* item = new DialogItem(this, DIALOGITEM_RADIO, x, y, id, 4, immediate, 1);
    item->_subId = subId;
    item->SetTextProperties(text, font, colour, _textShadowDepth);
    Image* picture = _radioImage != nullptr ? _radioImage : image;
    if (!CallOutStep([&] { return ValidateText(item); }, kValidateTextStep, this, item) || picture == nullptr) {
        delete item;
        return nullptr;
    }
    item->SetImage(picture);
    _items.push_back(item);
    if (selected) {
        _radioSetting = subId;
        if (!CallOut([&] { item->Set(_items, true, -1, -1); }, this, item)) return nullptr;
    } else {
        item->_committedState = false;
    }
    return item;
}

DialogItem* CastMemberDialog::AddRadioButton(std::string text, int x, int y, int id, int subId, bool selected,
                                             bool immediate) {
    return AddRadioButton(std::move(text), x, y, id, subId, selected, _foreColor, _textFont, immediate, nullptr);
}

void CastMemberDialog::UpdateRadioButton(int id, int subId, bool state) {
    DialogItem* item = nullptr;
    for (DialogItem* i : _items)
        if (i->_id == id && i->_subId == subId &&
            (i->_type == DIALOGITEM_CHECKBOX || i->_type == DIALOGITEM_RADIO)) {
            item = i;
            break;
        }
    if (item == nullptr) return;
    if (!state) {
        item->_state = item->_committedState = false;
        return;
    }
    if (item->_type == DIALOGITEM_RADIO) {
        item->Set(_items, true, -1, -1);
    } else {
        // Set toggles from the state it is given, so "off" ends switched on.
        item->Set(_items, false, -1, -1);
    }
}

void CastMemberDialog::UpdateCheckbox(int id, bool state) { UpdateRadioButton(id, 0, state); }

DialogItem* CastMemberDialog::AddLine(int x, int y, int w, int h, Color const& colour, int thickness) {
    DialogItem* item = new DialogItem(this, DIALOGITEM_LINE, x, y, -1, 0, 0, false, 0, 0);
    item->_lineWidth = w;
    item->_lineHeight = h;
    item->_lineThickness = thickness;
    item->_textColor = colour;
    _items.push_back(item);
    return item;
}

DialogItem* CastMemberDialog::AddLine(int x, int y, int w, int h) {
    return AddLine(x, y, w, h, Color(255, 255, 255, 255), -1);
}

DialogItem* CastMemberDialog::AddImage(Image* image, int x, int y, int frames, int frame, bool transparent, int id,
                                       int rows, int row) {
    if (image == nullptr) return nullptr;
    DialogItem* item = new DialogItem(this, DIALOGITEM_IMAGE, x, y, id, frames, false, rows);
    item->SetImage(image);
    if (frames > 1) {
        item->_frame = frame;
        item->_row = row;
    }
    if (transparent) SetTransparency(image);
    _items.push_back(item);
    return item;
}

DialogItem* CastMemberDialog::AddImage(std::string path, int x, int y, int frames, int frame, bool, int id, int rows,
                                       int row) {
    Image* image = new Image(path, static_cast<SDL_PixelFormat*>(nullptr));
    DialogItem* item = AddImage(image, x, y, frames, frame, true, id, rows, row);
    if (item == nullptr) {
        delete image;
        return nullptr;
    }
    item->SetMustDestroyImage(true);
    return item;
}

DialogItem* CastMemberDialog::AddIcon(int n) {
    if (n < 1) return nullptr;
    DialogItem* item = new DialogItem(this, DIALOGITEM_ICON, 10, 10, -1, 3, false, 1);
    item->SetImage(_iconImage);
    item->_frame = n - 1;
    _items.push_back(item);
    return item;
}

DialogItem* CastMemberDialog::AddButton(Image* image, int x, int y, int id, int exitCode) {
    DialogItem* item = new DialogItem(this, DIALOGITEM_BUTTON, x, y, id, 4, false, 1);
    DialogItem* added = DoAddButton(item, image, exitCode, 4);
    if (added == nullptr) delete item;
    return added;
}

DialogItem* CastMemberDialog::AddCustomButton(Image* image, int x, int y, int id, int frames, int exitCode) {
    DialogItem* item = new DialogItem(this, DIALOGITEM_CUSTOMBUTTON, x, y, id, frames, false, 1);
    DialogItem* added = DoAddButton(item, image, exitCode, frames);
    if (added == nullptr) delete item;
    return added;
}

DialogItem* CastMemberDialog::AddButton(std::string path, int x, int y, int id, int exitCode) {
    Image* image = new Image(path, static_cast<SDL_PixelFormat*>(nullptr));
    DialogItem* item = AddButton(image, x, y, id, exitCode);
    if (item == nullptr) {
        delete image;
        return nullptr;
    }
    item->SetMustDestroyImage(true);
    return item;
}

DialogItem* CastMemberDialog::AddCustomButton(std::string path, int x, int y, int id, int frames, int exitCode) {
    Image* image = new Image(path, static_cast<SDL_PixelFormat*>(nullptr));
    DialogItem* item = AddCustomButton(image, x, y, id, frames, exitCode);
    if (item == nullptr) {
        delete image;
        return nullptr;
    }
    item->SetMustDestroyImage(true);
    return item;
}

DialogItem* CastMemberDialog::DoAddButton(DialogItem* item, Image* image, int exitCode, int frames) {
    if (item == nullptr || image == nullptr) return nullptr;
    item->SetFrames(frames);
    item->SetImage(image);
    item->SetExit(exitCode);
    SetTransparency(image);
    _items.push_back(item);
    _buttons.push_back(item);
    return item;
}

// Without a font the input is still handed back, but it is not added: it can be neither
// measured nor drawn. The dialog keeps it aside and deletes it with the others.
DialogItem* CastMemberDialog::AddTextInput(std::string text, int x, int y, int w, int h, int id, Font* font,
                                           Color& textColor, Color& boxColor, int maxChars, bool alphaNumericOnly,
                                           char mask) {
    DialogItem* item = new DialogItem(this, DIALOGITEM_TEXTINPUT, x, y, id, 1, w, h, boxColor, maxChars, true);
    item->SetAlphaNumericOnly(alphaNumericOnly);
    item->SetMaskChar(mask);
    // The text takes the dialog's text colour; the colour passed in is not used.
    (void)textColor;
    item->SetTextProperties(text, font, _textColor, _textShadowDepth);
    item->_caretShown = false;
    if (font == nullptr) {
        _unplacedItems.push_back(item);
        return item;
    }
    _items.push_back(item);
    _textInputs.push_back(item);
    if (_focusedInput == nullptr) _focusedInput = item;
    return item;
}

// A list box without a font is handed back but neither added nor made the dialog's list
// box: it has no line height to map clicks or count lines with. It is kept aside like a
// font-less input.
DialogItem* CastMemberDialog::AddListBox(std::vector<std::string> entries, int index, int x, int y, int w, int h,
                                         int id, Font* font, Color& textColor, Color& boxColor, Color& highlight,
                                         int buttonWidth) {
    DialogItem* item = new DialogItem(this, DIALOGITEM_LISTBOX, x, y, id, 1, w, h, boxColor, 0, true);
    (void)textColor;
    item->SetTextProperties(" ", font, _textColor, _textShadowDepth);
    item->SetListBoxHilightCol(highlight);
    item->SetListBoxButtonWidth(buttonWidth);
    if (font == nullptr) {
        _unplacedItems.push_back(item);
        return item;
    }
    _listBoxItem = item;
    item->SetListBoxEntries(entries);
    item->SetListBoxIndex(index);
    _items.push_back(item);
    return item;
}

// A slider needs its track and its knob; without either it could neither be drawn nor
// follow the pointer.
DialogItem* CastMemberDialog::AddSlider(Image* left, Image* right, Image* knob, int value, bool vertical, int margin,
                                        int x, int y, int id) {
    if (left == nullptr || knob == nullptr) return nullptr;
    DialogItem* item = new DialogItem(this, DIALOGITEM_SLIDER, x, y, id, 1, true, 1);
    item->SetImage(left);
    item->SetSliderImages(right, knob, !vertical, margin);
    item->SetSliderValue(value);
    _items.push_back(item);
    return item;
}

DialogItem* CastMemberDialog::AddSlider(std::string leftPath, std::string rightPath, std::string knobPath, int value,
                                        bool vertical, int margin, int x, int y, int id) {
    auto load = [this](const std::string& path) -> Image* {
        if (path.empty()) return nullptr;
        Image* image = new Image(path, static_cast<SDL_PixelFormat*>(nullptr));
        if (image->GetCanvas() == nullptr) {
            delete image;
            return nullptr;
        }
        SetTransparency(image);
        return image;
    };
    Image* left = load(leftPath);
    Image* right = load(rightPath);
    Image* knob = load(knobPath);
    DialogItem* item = AddSlider(left, right, knob, value, vertical, margin, x, y, id);
    if (item == nullptr) {
        delete left;
        delete right;
        delete knob;
        return nullptr;
    }
    item->SetMustDestroyImage(true);
    return item;
}

DialogItem* CastMemberDialog::AddTextBox(std::string text, int x, int y, Color& colour, Font* font, int justification,
                                         Dimension size, int verticalAlignment, int id) {
    if (text.empty()) return nullptr;
    DialogItem* item =
        new DialogItem(this, DIALOGITEM_TEXTBOX, x, y, id, justification, size.w, false, size.h, verticalAlignment);
    item->SetTextProperties(text, font, colour, _textShadowDepth);
    if (!CallOutStep([&] { return ValidateText(item); }, kValidateTextStep, this, item)) {
        delete item;
        return nullptr;
    }
    _items.push_back(item);
    return item;
}

// ---- Lookup and state ------------------------------------------------------------------

DialogItem* CastMemberDialog::GetItemByID(int id) {
    for (DialogItem* item : _items)
        if (item->_id == id) return item;
    return nullptr;
}

DialogItem* CastMemberDialog::GetActiveRadioItem(int id) {
    for (DialogItem* item : _items) {
        if (item->_id != id) continue;
        TYVO_ASSERT(item->GetType() == DIALOGITEM_RADIO);
        if (item->_state) return item;
    }
    return nullptr;
}

int CastMemberDialog::GetActiveRadioItemSubID(int id) {
    DialogItem* item = GetActiveRadioItem(id);
    return item != nullptr ? item->_subId : -1;
}

bool CastMemberDialog::GetCheckBox(int id) {
    DialogItem* item = GetItemByID(id);
    TYVO_ASSERT(item != NULL);
    TYVO_ASSERT(item->_type == DIALOGITEM_CHECKBOX);
    return item->_state;
}

void CastMemberDialog::SetCheckBox(int id, bool state) {
    DialogItem* item = GetItemByID(id);
    TYVO_ASSERT(item != NULL);
    TYVO_ASSERT(item->_type == DIALOGITEM_CHECKBOX);
    if (item->_state == state) return;
    // An item that acts at once reports to the game, which may delete the dialog there.
    bool taken = true;
    if (!CallOut([&] { taken = item->Set(_items, item->_state, -1, -1); }, this)) return;
    if (!taken) Repaint();
}

// ---- Removal ---------------------------------------------------------------------------

void CastMemberDialog::ForgetItem(DialogItem* item) {
    auto drop = [item](std::vector<DialogItem*>& list) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    };
    drop(_buttons);
    drop(_textInputs);
    DialogItem** refs[] = {&_pressedItem,  &_okButton,      &_cancelButton, &_focusedInput, &_enterKeyItem,
                           &_escKeyItem,   &_upArrowItem,   &_downArrowItem, &_sliderItem,  &_listBoxItem};
    for (DialogItem** ref : refs)
        if (*ref == item) *ref = nullptr;
    // A control steps and paints its item every frame.
    for (Control* control : _controls) control->ForgetItem(item);
    if (_focusedInput == nullptr && !_textInputs.empty()) _focusedInput = _textInputs.front();
}

void CastMemberDialog::RemoveElementFromButtons(DialogItem* item) {
    _buttons.erase(std::remove(_buttons.begin(), _buttons.end(), item), _buttons.end());
}

// Every other reference to the item goes too: a key, a caret step or a press must never
// reach a deleted item.
void CastMemberDialog::RemoveElementFromItems(DialogItem* item) {
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end()) return;
    _items.erase(it);
    ForgetItem(item);
    delete item;
}

void CastMemberDialog::ChangeToOKButton() {
    if (_okButton == nullptr) return;
    DialogItem* ok = _okButton;
    RemoveElementFromButtons(ok);
    RemoveElementFromItems(ok);
    _okButton = nullptr;
    Repaint();
}

// The controls go with their items: the items show the controls' pictures. Without its
// canvas the dialog paints nothing, so the area its picture covered (shadow and scaled
// picture included) is painted again: the screen would go on showing it otherwise.
void CastMemberDialog::Clear() {
    if (_canvas != nullptr) Repaint();
    _buttons.clear();
    _textInputs.clear();
    for (Control* control : _controls) delete control;
    _controls.clear();
    for (ButtonInfo* info : _buttonInfos) delete info;
    _buttonInfos.clear();
    for (DialogItem* item : _items) delete item;
    _items.clear();
    for (DialogItem* item : _unplacedItems) delete item;
    _unplacedItems.clear();
    _pressedItem = _okButton = _cancelButton = _focusedInput = nullptr;
    _enterKeyItem = _escKeyItem = _upArrowItem = _downArrowItem = _sliderItem = _listBoxItem = nullptr;
    delete _canvas;
    _canvas = nullptr;
}

// ---- Showing ---------------------------------------------------------------------------

// A fade left from before (the closing's block on fades included) goes before the game
// hears of anything: a fade the game asks for in the hooks of the show (the listeners'
// DialogDetached, OnAlpha) is its command, and stands.
bool CastMemberDialog::PreShow() {
    if (_cast == nullptr) return false;
    _showUnderWay = true;
    _fadesBlocked = false;
    _fadingIn = _fadingOut = false;
    // Released from its level, the dialog tells its listeners; its alpha is the game's to
    // hear of (OnAlpha). Either may end the dialog.
    if (_cast->GetDialog() == this && !CallOut([&] { _cast->AttachDialog(nullptr, false, false); }, this))
        return false;
    _fadeOutTime = _savedFadeOutTime;
    _modeless = _wasModeless;
    if (!CallOut([&] { SetAlpha(255); }, this)) return false;
    AllowInput(true);
    _hasButtonRow = false;
    return true;
}

// A dialog that is already up is left as it is: running the preparation again would take
// it off its dialog level and make it forget its listener while it stays on the screen.
// The standard buttons are added once, so a Show retried after a refused attach (or after
// a closing) does not stack a second pair on the first.
void CastMemberDialog::Show(int buttonsMode, int timeOut, int x, int y, bool stacked) {
    // Shown again from inside its own showing (the attach listener's call): the showing
    // under way carries on, as for a dialog already up.
    if (_shown || _showing) return;
    bool prepared = false;
    if (!CallOut([&] { prepared = PreShow(); }, this) || !prepared) return;
    _timeOut = timeOut;
    _buttonsMode = buttonsMode;
    if (_okButton == nullptr && _cancelButton == nullptr) {
        if (buttonsMode == 2) {
            _cancelButton = AddButton(_okButtonImage, -1, -1, 1, 1);
            SetEscKeyItem(_cancelButton);
        } else if (buttonsMode != 0) {
            _cancelButton = AddButton(_cancelButtonImage, -1, -1, 2, 2);
            _okButton = AddButton(_okButtonImage, -1, -1, 1, 1);
        }
    }
    // Item edges are summed in 64 bits: an item's place and size need not fit an int together.
    long long wideWidth = 0, wideHeight = 0;
    for (DialogItem* item : _items) {
        long long w = 0, h = 0;
        if (!item->_text.empty() && item->_font != nullptr) {
            const Dimension d = item->_font->TextDim(item->_text);
            w = d.w + (item->_image != nullptr ? 17 : 0);
            h = d.h;
        } else if (item->_type == DIALOGITEM_TEXTINPUT || item->_type == DIALOGITEM_LISTBOX) {
            w = item->_boxSize.w;
            h = item->_boxSize.h;
        } else if (item->_type == DIALOGITEM_BUTTON && !_hasButtonRow) {
            wideHeight += item->_frameHeight + 17;
            _hasButtonRow = true;
        } else if (item->_type != DIALOGITEM_TEXT) {
            w = item->_frameWidth;
            h = item->_frameHeight;
        }
        wideWidth = std::max(wideWidth, item->_x + w);
        wideHeight = std::max(wideHeight, item->_y + h);
    }
    int width = static_cast<int>(std::min(wideWidth, 800LL));
    const int height = static_cast<int>(std::min(wideHeight, 600LL));
    width += 20;
    if (_hasButtonRow) {
        DialogItem* previous = nullptr;
        for (DialogItem* item : _items) {
            if (item->_type != DIALOGITEM_BUTTON) continue;
            const int fw = item->_frameWidth, fh = item->_frameHeight;
            width = std::max(width, fw + 14);
            width = std::max(width, 2 * fw + 21);
            if (previous == nullptr) {
                item->_x = width - fw - 15;
                item->_y = height - fh;
            } else {
                item->_x = previous->_x - fw - 7;
                item->_y = previous->_y;
            }
            previous = item;
        }
    }
    SetDimensions(width, height);
    if (_canvas == nullptr) _canvas = CreateCanvas(width, height);
    InitCanvas();
    // The cast tells the game, which may delete the dialog (or its cast) there.
    bool attached = false;
    _showing = true;
    if (!CallOut([&] { attached = AttachDialog(stacked); }, this)) return;
    _showing = false;
    if (!attached) {
        _showUnderWay = false;
        _showFinished = true;
        _constructing = false;
        return;
    }
    if (stacked) _priority = -1;
    if (!FinishShow(x, y, x == -1 && y == -1)) return;
}

// Every step up to the showing reaches the game (joining the shown cast, OnMove, OnAlpha),
// which may delete the dialog, or its cast, there.
bool CastMemberDialog::FinishShow(int x, int y, bool centre) {
    AnimationManager* screen = Screen();
    // Joining the cast puts a dialog in front of the members of its priority. A dialog made
    // in the shown cast is already there, at the place its priority had when it was made:
    // it goes in front now, a stacked one at its new priority over the dialog under it.
    if (screen != nullptr && screen->GetCast() == _cast && _cast != nullptr) {
        _cast->Resort(this);
    } else if (screen != nullptr && !CallOut([&] { SetCast(screen->GetCast()); }, this)) {
        return false;
    }
    if (centre) {
        if (!CallOut([&] { Center(); }, this)) return false;
    } else if (!CallOut([&] { Move(x, y, true); }, this)) {
        return false;
    }
    _shown = true;
    if (_fadeInTime > 0) {
        if (!CallOut([&] { SetAlpha(0); }, this)) return false;
        // The dialog's own fade-in takes the place of a fade the game asked for in the hooks
        // of the show, as any new fade does.
        if (Fading()) DebugVar2(DEBUG_INFO, "Show: the fade asked for as the dialog is shown gives way to its fade-in");
        FadeIn(_fadeInAlpha, static_cast<unsigned int>(_fadeInTime), nullptr);
    } else if (!CallOut([&] { SetAlpha(255); }, this)) {
        return false;
    }
    _showUnderWay = false;
    CastMember::Show();
    _visible = true;
    _showFinished = true;
    _constructing = false;
    return true;
}

bool CastMemberDialog::AttachDialog(bool stacked) {
    if (_cast == nullptr) return false;
    _detached = false;
    return _cast->AttachDialog(this, _modeless, stacked);
}

// Told it closed, the game may delete the dialog.
void CastMemberDialog::Detach() {
    const int id = GetID();
    if (!Report([&] { DialogDetached(id); }, [&](DialogListener* l) { l->DialogDetached(id); })) return;
    _listener = nullptr;
}

// Only the dialog on top of its cast's levels is released: a first-level dialog closing
// under a stacked one must not take the stacked one down (nor make it forget its
// listener). It stays on its level until it leaves the cast or is deleted.
void CastMemberDialog::DetachDialog() {
    AllowInput(false);
    _wasModeless = _modeless;
    _detached = true;
    for (DialogItem* item : _items)
        if (CastMemberTooltip* tip = item->_tooltip; item->_tooltipCfg != nullptr && tip)
            tip->Show(false);
    Repaint();
    if (_fadeOutTime < 1) {
        if (_cast != nullptr && _cast->GetDialog() == this) _cast->AttachDialog(nullptr, false, false);
    } else {
        FadeOut(0, static_cast<unsigned int>(_fadeOutTime), this);
        _fadesBlocked = true;
    }
}

void CastMemberDialog::Cue(CastMember*, int kind, int) {
    if (kind != CUE_FADE_DONE || GetAlpha() != 0) return;
    _fadeOutTime = 0;
    if (_cast != nullptr && _cast->GetDialog() == this) {
        // Released, the dialog tells its listener, which may delete it.
        if (!CallOut([&] { _cast->AttachDialog(nullptr, false, false); }, this)) return;
    }
    _shown = false;
    SetCast(nullptr);
}

// ---- Canvas and painting ---------------------------------------------------------------

Canvas* CastMemberDialog::CreateCanvas(int w, int h) {
    delete _canvas;
    _canvas = nullptr;
    if (_scaledSurface != nullptr) {
        SDL_FreeSurface(_scaledSurface);
        _scaledSurface = nullptr;
        RefactorDropShadow();
    }
    if ((w == 0 || h == 0) && _backImage != nullptr) {
        w = _backImage->GetW();
        h = _backImage->GetH();
    }
    SDL_PixelFormat* f = GetSWPixelFormat();
    SDL_Surface* s = f != nullptr ? SDL_CreateRGBSurface(SDL_SWSURFACE, std::max(1, w), std::max(1, h),
                                                         f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask)
                                  : SDL_CreateRGBSurface(SDL_SWSURFACE, std::max(1, w), std::max(1, h), 32,
                                                         Canvas::kRMask32, Canvas::kGMask32, Canvas::kBMask32, 0);
    Canvas* canvas = new Canvas(s);
    canvas->SetName("CastMemberDialog Canvas");
    _rotation = 0.0f;
    _rotating = false;
    _scaling = false;
    SetUnscaled();
    _scaledRect = Rectangle(0, 0, canvas->GetW(), canvas->GetH());
    return canvas;
}

void CastMemberDialog::InitCanvas() {
    if (_canvas == nullptr) return;
    UpdateBackground();
    if (_transparentBackground) {
        if (_transparentColor != nullptr)
            _canvas->UseTransparency(*_transparentColor, false);
        else
            _canvas->UseTransparency(true, false);
    }
    if (_transparentColor != nullptr) _canvas->Clear(*_transparentColor);
    CallOutStep([&] { SetMembersDirty(); }, kMembersDirtyStep, this);
}

void CastMemberDialog::UpdateBackground() {
    if (_canvas == nullptr) return;
    const int W = _canvas->GetW(), H = _canvas->GetH();
    if (_backImage != nullptr && _backImage->GetW() > 0 && _backImage->GetH() > 0) {
        for (int x = 0; x < W; x += _backImage->GetW())
            for (int y = 0; y < H; y += _backImage->GetH()) _backImage->Blit(_canvas, x, y);
    }
    if (_overlayImage != nullptr) _overlayImage->Blit(_canvas, _overlayPos.x, _overlayPos.y);
    Rectangle* r = new Rectangle(0, 0, W, H);
    if (!_canvas->AddDirtyRect(r)) delete r;
    _canvas->UpdateRects();
    for (int i = 0; i < _borderWidth; ++i)
        _canvas->DrawRect(Rectangle(i, i, W - 2 * i, H - 2 * i), _borderColorLight);
    const int b = _borderWidth;
    _canvas->DrawRect(Rectangle(b, b, W - 2 * b, H - 2 * b), _borderColorDark);
}

void CastMemberDialog::UpdateAll() {
    _backgroundDirty = false;
    UpdateBackground();
    CallOutStep([&] { SetMembersDirty(); }, kMembersDirtyStep, this);
}

void CastMemberDialog::SetMembersDirty() {
    for (DialogItem* item : _items) item->SetDirty();
    Repaint();
}

void CastMemberDialog::RepaintAll(Rectangle* r) {
    _backgroundDirty = true;
    if (r == nullptr) {
        Repaint();
        return;
    }
    if (_cast == nullptr) return;
    Rectangle* moved = new Rectangle(*r);
    moved->Offset(GetX(), GetY());
    if (!_cast->AddDirtyRect(moved)) delete moved;
}

// The shadow's opacity is the member's shadow alpha scaled by the member's alpha, at most
// fully opaque (a shadow at full alpha must not wrap round to invisible).
void CastMemberDialog::CheckDropShadow() {
    if (_canvas == nullptr || !ShowDropShadow() || !Application::DialogDropShadowsAllowed()) return;
    if (_canvas->GetDropShadow() != nullptr) return;
    const int a = std::clamp(_shadowAlpha * _alpha / 255, 0, 255);
    Color c = _dropShadowColor;
    _canvas->CreateDropShadow(c, a);
}

void CastMemberDialog::RefactorDropShadow() {
    if (_canvas == nullptr) return;
    _canvas->DeleteDropShadow();
    _canvas->SetDropShadowSourceSurface(_scaledSurface);
}

void CastMemberDialog::Paint(Canvas* screen, Rectangle* clip) {
    if (_backgroundDirty) UpdateAll();
    if (!_shown || _canvas == nullptr || screen == nullptr) return;
    const Rectangle savedClip = screen->GetClipRect();
    if (clip != nullptr) screen->SetClipRect(*clip);
    CheckDropShadow();
    Rectangle& scaled = GetScaledRect();
    if (ShowDropShadow() && _canvas->GetDropShadow() != nullptr) {
        SDL_Surface* shadow = _canvas->GetDropShadow();
        SDL_Rect dst;
        dst.x = static_cast<Sint16>(scaled.x + static_cast<int>(_shadowX * _scaleX));
        dst.y = static_cast<Sint16>(scaled.y + static_cast<int>(_shadowY * _scaleY));
        dst.w = static_cast<Uint16>(shadow->w);
        dst.h = static_cast<Uint16>(shadow->h);
        SDL_VideoWrapper::SDL_BlitSurfaceWrapper(shadow, nullptr, screen->GetSurface(), &dst);
    }
    bool repaint = _overlayShown;
    const bool current = _cast != nullptr && _cast->GetDialog() == this;
    _canvas->Lock();
    for (DialogItem* item : _items) {
        if (item->Paint(_canvas, 0, 0, current)) {
            Rectangle* r = new Rectangle(item->GetPaintRect());
            if (!_canvas->AddDirtyRect(r)) delete r;
            repaint = true;
        }
    }
    _canvas->Unlock();
    _canvas->UpdateRects();
    // The scaled picture is rebuilt from the repainted canvas at the scale it has, on both
    // axes (a height scaled apart from the width is kept): no change of scale the game
    // hears of (OnScale), which would be a hook inside a paint.
    if (repaint && _scaledSurface != nullptr && !ScaleIsFullSize()) Rescale(_scaleX, _scaleY);
    if (_scaledSurface == nullptr || ScaleIsFullSize()) {
        screen->Blit(Rectangle(GetX(), GetY(), _canvas->GetW(), _canvas->GetH()), _canvas->GetSurface(),
                     Rectangle(0, 0, _canvas->GetW(), _canvas->GetH()));
    } else {
        screen->Blit(Rectangle(GetScaledX(), GetScaledY(), _scaledSurface->w, _scaledSurface->h), _scaledSurface,
                     Rectangle(0, 0, _scaledSurface->w, _scaledSurface->h));
    }
    screen->SetClipRect(savedClip);
}

// ---- Frame work ------------------------------------------------------------------------

void CastMemberDialog::Animate(unsigned int ms) {
    _curTime = ms;
    if (_cast == nullptr) return;
    if (_showFinished) {
        _showFinished = false;
        // The glide the layout asks for: the game hears of it (StartMoving), and may close
        // the dialog there.
        if ((_moveToOnShow.x != 0 || (_moveToOnShow.y != 0 && _moveToOnShowTime >= 1)) &&
            !CallOut([&] {
                MoveTo(GetX() + _moveToOnShow.x, GetY() + _moveToOnShow.y,
                       static_cast<unsigned int>(_moveToOnShowTime), false, 10.0f);
            }, this))
            return;
    }
    AnimationManager* screen = Screen();
    const bool busy = (_cast->GetDragObj() != nullptr && _cast->GetDragObj() != this) ||
                      (_cast->GetTrackObj() != nullptr && _cast->GetTrackObj() != this) || screen == nullptr;
    if (!busy) {
        if (_pressedItem == nullptr && !RefuseMouse() && !(Fading() && GetAlpha() < 231)) {
            const int mx = screen->GetLastMouseX(), my = screen->GetLastMouseY();
            // A tooltip's showing may reach the game, which may delete the dialog or an item
            // of it: the walk watches both.
            const WalkEnd end = CallOutEach(this, _items, [&](DialogItem* item) {
                const bool inside = item->Contains(mx, my);
                if (item->_type == DIALOGITEM_BUTTON || item->_type == DIALOGITEM_CUSTOMBUTTON)
                    item->SwapImages(inside, false);
                return item->_tooltipCfg != nullptr && !ShowItemTooltip(item, inside && !_detached, mx, my);
            });
            if (end != WalkEnd::Finished) return;
        }
        if (RefuseMouse()) {
            if (_pressedItem != nullptr) {
                _pressedItem->_state = false;
                _pressedItem->SetDirty();
                RepaintAll(nullptr);
            } else {
                bool changed = false;
                for (DialogItem* button : _buttons) changed = button->SwapImages(false, false) || changed;
                if (changed) RepaintAll(nullptr);
            }
        }
    }
    if (_focusedInput != nullptr) {
        Repaint();
        if (ms > _caretTime + 500) {
            DrawCarets(_caretVisible);
            _caretVisible = !_caretVisible;
            _caretTime = ms;
        }
    }
    CastMember::Animate(ms);
}

// The tooltip follows the pointer while it is over the item, and every frame there it is
// brought to the front, shown and faded in again from where it stands.
//
// A tooltip left in another cast (the dialog moved screens) is let go there: the sprite
// belongs to that cast, which may delete it with itself at any time.
bool CastMemberDialog::ShowItemTooltip(DialogItem* item, bool inside, int x, int y) {
    CastMemberTooltip* tip = item->_tooltip;
    if (tip != nullptr && tip->GetCast() != _cast) {
        tip->Show(false);
        item->_tooltip = tip = nullptr;
    }
    if (!inside) {
        if (tip != nullptr) tip->Show(false);
        return true;
    }
    // A tooltip stands at priority 1, or at its dialog's own when that is nearer (a
    // stacked dialog, a dialog of the shell): it is shown in front of its dialog.
    const int priority = std::min(1, GetPriority());
    if (tip == nullptr) {
        if (_cast != nullptr) {
            item->_tooltip = tip = new CastMemberTooltip(_cast, "", x, y, 1, item->_tooltipCfg);
            if (priority < 1) tip->SetPriority(priority, true);
        }
        return true;
    }
    if (!CallOut([&] { tip->MoveWithOffsets(x, y); }, this, tip)) return false;
    tip->SetPriority(priority, priority < 1);
    tip->Show();
    tip->FadeIn(tip->GetFadeAlphaMax(), static_cast<unsigned int>(tip->GetFadeInSpeed()), nullptr);
    return true;
}

void CastMemberDialog::DrawCarets(bool on) {
    for (DialogItem* input : _textInputs)
        if (input != _focusedInput) input->SetCaret(false);
    if (_focusedInput != nullptr) _focusedInput->SetCaret(on);
}

void CastMemberDialog::Center() {
    int W = 0, H = 0;
    if (AnimationManager* screen = Screen()) {
        W = screen->GetW();
        H = screen->GetH();
    }
    const int w = GetW(), h = GetH();
    int x = (W - w) / 2 + _centerOffsetX;
    if (x < 0) x = 0;
    if (x + w >= W) x = W - w;
    int y = (H - h) / 2 + _centerOffsetY;
    if (y < 0) y = 0;
    if (y + h >= H) y = H - h;
    if (SDL_VideoWrapper::IsWideScreen()) {
        x -= SDL_VideoWrapper::GetOffsetX();
        y -= SDL_VideoWrapper::GetOffsetY();
    }
    Move(x, y, true);
}

void CastMemberDialog::PinAdjust(int left, int right, int top, int bottom, int extraTop, int extraBottom) {
    for (DialogItem* item : _items) item->PinAdjust(left, right, top, bottom, extraTop, extraBottom);
}

void CastMemberDialog::PinAdjust(int margin, int extraTop, int extraBottom) {
    PinAdjust(margin, margin, margin, margin, extraTop, extraBottom);
}

// Re-sorted in place: taking the dialog out of its cast and adding it again would drop it
// from the cast's dialog level and from the press it may be holding.
void CastMemberDialog::SetPriority(int priority, bool) {
    SetPrevPri(_priority);
    _priority = std::max(priority, -1);
    if (_visible && _cast != nullptr) _cast->Resort(this);
    Repaint();
}

// The game hears of the change last (OnAlpha), once the canvas has it.
void CastMemberDialog::SetAlpha(int alpha) {
    if (!StoreAlpha(alpha)) return;
    if (_canvas != nullptr) _canvas->SetAlpha(_alpha);
    RefactorDropShadow();
    Repaint();
    CallOutLast([&] { OnAlpha(alpha); });
}

void CastMemberDialog::SetFadeInTime(int ms) {
    _fadeInTime = ms > 5000 ? 5000 : ms;
    if (ms == 0) _firstFadeIn = false;
}

void CastMemberDialog::SetFadeOutTime(int ms) {
    _fadeOutTime = _savedFadeOutTime = std::min(ms, 5000);
}

// The member's clock is current whenever the dialog is in a cast (it is animated every
// frame from its construction on), so the first fade-in starts now like any other.
void CastMemberDialog::FadeIn(int alpha, unsigned int ms, CueListener* listener) {
    if (_fadesBlocked) return;
    CastMember::FadeIn(alpha, ms, listener);
    _firstFadeIn = false;
    _constructedAt = 0;
}

void CastMemberDialog::FadeOut(int alpha, unsigned int ms, CueListener* listener) {
    if (_fadesBlocked) return;
    CastMember::FadeOut(alpha, ms, listener);
}

void CastMemberDialog::FadeShow(int alpha, unsigned int ms, CueListener* listener) {
    if (_fadesBlocked) return;
    CastMember::FadeShow(alpha, ms, listener);
}

void CastMemberDialog::FadeHide(unsigned int ms, CueListener* listener) {
    if (_fadesBlocked) return;
    CastMember::FadeHide(ms, listener);
}

// ---- Scaling and hit testing -----------------------------------------------------------

int CastMemberDialog::GetScaledWidth() {
    if (_scaledSurface != nullptr) return _scaledSurface->w;
    return _canvas != nullptr ? _canvas->GetW() : 0;
}

int CastMemberDialog::GetScaledHeight() {
    if (_scaledSurface != nullptr) return _scaledSurface->h;
    return _canvas != nullptr ? _canvas->GetH() : 0;
}

int CastMemberDialog::GetScaledX() {
    const int cw = _canvas != nullptr ? _canvas->GetW() : 0;
    return GetX() + (cw - GetScaledWidth()) / 2;
}

int CastMemberDialog::GetScaledY() {
    const int ch = _canvas != nullptr ? _canvas->GetH() : 0;
    return GetY() + (ch - GetScaledHeight()) / 2;
}

Rectangle& CastMemberDialog::GetScaledRect() {
    if (_canvas == nullptr || ScaleIsFullSize() || !_scalable) return _rect;
    _scaledRect.Set(GetScaledX(), GetScaledY(), GetScaledWidth(), GetScaledHeight());
    return _scaledRect;
}

SDL_Surface* CastMemberDialog::CreateScaledSurface(float angle, float sx, float sy, bool smooth) {
    return _canvas != nullptr ? _canvas->SuperZoomSurface(angle, sx, sy, smooth) : nullptr;
}

bool CastMemberDialog::OnPixel(int x, int y) {
    if (_canvas == nullptr) return false;
    SDL_Surface* s = _canvas->GetSurface();
    int px, py, w, h;
    if (_scaledSurface != nullptr) {
        s = _scaledSurface;
        px = x - GetScaledX();
        py = y - GetScaledY();
        w = _scaledSurface->w;
        h = _scaledSurface->h;
    } else {
        px = x - GetX();
        py = y - GetY();
        w = GetW();
        h = GetH();
    }
    if (px < 0 || py < 0 || px >= w || py >= h || s == nullptr) return false;
    if (!_perPixelAccuracy) return true;
    const Color c = Canvas::GetPixel(s, px, py);
    if (s->format->Amask != 0) return SDL_MapRGBA(s->format, 0, 0, 0, c.GetA()) != 0;
    if (s->flags & SDL_SRCCOLORKEY) {
        const Color key = _canvas->GetColorKey();
        return SDL_MapRGB(s->format, c.GetR(), c.GetG(), c.GetB()) !=
               SDL_MapRGB(s->format, key.GetR(), key.GetG(), key.GetB());
    }
    return true;
}

// ---- Keys ------------------------------------------------------------------------------

bool CastMemberDialog::KeyDown(SDLKey key, SDLMod mod, unsigned short character, bool alphaNumeric) {
    if ((mod & KMOD_NUM) && key >= SDLK_KP0 && key <= SDLK_KP9) {
        key = static_cast<SDLKey>(key - 208);
        character = static_cast<unsigned short>(key);
        alphaNumeric = true;
    }
    if (_cast == nullptr || _cast->GetDialog() != this) return false;
    switch (key) {
        case SDLK_RETURN:
        // Each key's hook is the last step: the game may close and delete the dialog there.
        case SDLK_KP_ENTER:
            CallOutLast([&] { EnterKeyPressed(); });
            return true;
        case SDLK_ESCAPE:
            CallOutLast([&] { EscKeyPressed(); });
            return true;
        case SDLK_DELETE:
        case SDLK_KP_PERIOD:
            CallOutLast([&] { DelKeyPressed(); });
            return true;
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_RIGHT:
        case SDLK_LEFT:
            CallOutLast([&] { ArrowKeyPressed(key); });
            return true;
        default:
            break;
    }
    if (_focusedInput == nullptr) return false;
    if (key == SDLK_TAB && _textInputs.size() > 1) {
        auto it = std::find(_textInputs.begin(), _textInputs.end(), _focusedInput);
        if (it == _textInputs.end() || ++it == _textInputs.end()) it = _textInputs.begin();
        _focusedInput = *it;
        DrawCarets(true);
        return true;
    }
    if (key == SDLK_BACKSPACE) {
        std::string text = _focusedInput->GetText();
        if (!text.empty()) {
            text.pop_back();
            _focusedInput->SetText(text);
        }
        return true;
    }
    if (_focusedInput->AlphaNumericOnly() && !alphaNumeric) return false;
    if (character == 0 || character > 127) return true;
    if (static_cast<int>(_focusedInput->GetText().size()) >= _focusedInput->GetMaxChars()) return true;
    char c = static_cast<char>(character);
    if (_focusedInput->GetUppercaseOnly()) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    _focusedInput->SetText(_focusedInput->GetText() + c);
    Sound::Play("AU_TYPECLICK", nullptr, -1, 1);
    return true;
}

bool CastMemberDialog::KeyUp(SDLKey, SDLMod, unsigned short, bool) { return false; }

bool CastMemberDialog::EnterKeyPressed() {
    DialogItem* item = _enterKeyItem;
    if (item == nullptr || GetRotation() != 0.0f || !ScaleIsFullSize()) return false;
    if (item->_type != DIALOGITEM_BUTTON && item->_type != DIALOGITEM_CUSTOMBUTTON) return false;
    const int id = GetID(), itemId = item->_id;
    if (item->_exitCode != 0) {
        bool closes = false;
        if (!CallOut([&] { closes = ProcessDialogClosing(item, 0); }, this)) return true;
        if (!closes) return false;
        DetachAndReportClick(id, itemId, 0, 1);
        return true;
    }
    if (!ReportClick(id, itemId, 0, 1)) return true;
    return false;
}

bool CastMemberDialog::EscKeyPressed() {
    DialogItem* item = _escKeyItem;
    if (item == nullptr || GetRotation() != 0.0f || !ScaleIsFullSize()) return false;
    if (item->_type != DIALOGITEM_BUTTON && item->_type != DIALOGITEM_CUSTOMBUTTON) return false;
    const int id = GetID(), itemId = item->_id;
    // Escape closes whatever the closing answers.
    if (!CallOut([&] { (void)ProcessDialogClosing(item, 0); }, this)) return true;
    DetachAndReportClick(id, itemId, 0, 1);
    return true;
}

template <class Hook, class Tell>
bool CastMemberDialog::Report(Hook&& hook, Tell&& tell) {
    const WatchedPtr<DialogListener> listener = _listener;
    if (!CallOut(hook, this)) {
        if (DialogListener* l = listener.get()) CallOutLast([&] { tell(l); });
        return false;
    }
    DialogListener* l = listener.get();
    return l == nullptr || CallOut([&] { tell(l); }, this);
}

bool CastMemberDialog::ReportClick(int id, int itemId, int hookValue, int listenerValue) {
    return Report([&] { DialogButtonClicked(id, itemId, hookValue); },
                  [&](DialogListener* l) { l->DialogButtonClicked(id, itemId, listenerValue); });
}

// The one closing of every dialog class, by a click, Enter or Escape. The game may end
// the dialog the obvious way, deleting it when told of the detach or of the click: from
// there on only the taken listener and the saved ids are used.
bool CastMemberDialog::DetachAndReportClick(int id, int itemId, int hookValue, int listenerValue) {
    // Taken first: the detach forgets the listener.
    const WatchedPtr<DialogListener> listener = _listener;
    auto tell = [&] {
        if (DialogListener* l = listener.get()) l->DialogButtonClicked(id, itemId, listenerValue);
    };
    if (!CallOut([&] { DetachDialog(); }, this) || !CallOut([&] { DialogButtonClicked(id, itemId, hookValue); }, this)) {
        CallOutLast(tell);
        return false;
    }
    if (!CallOut(tell, this)) return false;
    _pressedItem = nullptr;
    return true;
}

bool CastMemberDialog::DelKeyPressed() { return false; }
bool CastMemberDialog::ArrowKeyPressed(int) { return false; }

// ---- Closing ---------------------------------------------------------------------------

bool CastMemberDialog::ValidateCloseDialog(int) { return true; }

bool CastMemberDialog::ReportItemSet(DialogItem* item) {
    const int id = GetID(), itemId = item->_id, subId = item->_subId;
    const bool state = item->_state;
    return Report([&] { DialogItemSet(id, itemId, subId, state); },
                  [&](DialogListener* l) { l->DialogItemSet(id, itemId, subId, state); });
}

CastMemberDialog::ReleaseRules CastMemberDialog::GetReleaseRules() const {
    return ReleaseRules{true, false, true};
}

bool CastMemberDialog::ItemCloses(const DialogItem* item) const { return item->_type != DIALOGITEM_CLICKABLETEXT; }

int CastMemberDialog::ClosingRole(const DialogItem* item) const { return item->_id; }

bool CastMemberDialog::CommitsOnOK(const DialogItem*) const { return true; }

// Each report may reach a game that deletes the dialog, or takes items out of it: the
// walk goes over the items as they stood, skipping those gone since.
bool CastMemberDialog::CommitItems() {
    const int id = GetID();
    const WalkEnd end = CallOutEach(this, _items, [&](DialogItem* i) {
        if (i->_type == DIALOGITEM_CHECKBOX || i->_type == DIALOGITEM_RADIO) {
            if (!CommitsOnOK(i)) return false;
            i->_committedState = i->_state;
            return !ReportItemSet(i);
        }
        if (i->_type == DIALOGITEM_TEXTINPUT) {
            const int itemId = i->_id, subId = i->_subId;
            const std::string text = StringUtils::Trim(i->GetText());
            return !Report([&] { DialogItemSet(id, itemId, subId, text); },
                           [&](DialogListener* l) { l->DialogItemSet(id, itemId, subId, text); });
        }
        return false;
    });
    return end == WalkEnd::Finished;
}

void CastMemberDialog::RevertItems() {
    for (DialogItem* i : _items) {
        i->ReleaseIme();
        if (i->_type == DIALOGITEM_CHECKBOX || i->_type == DIALOGITEM_RADIO) {
            if (i->_state != i->_committedState) i->SetDirty();
            i->_state = i->_committedState;
        }
    }
    RepaintAll(nullptr);
}

bool CastMemberDialog::ProcessDialogClosing(DialogItem* item, int) {
    if (item == nullptr) return true;
    const int role = ClosingRole(item);
    if (role == DIALOG_EXIT_OK) {
        bool valid = false;
        if (!CallOut([&] { valid = ValidateCloseDialog(item->_id); }, this)) return false;
        return valid && CommitItems();
    }
    if (role == DIALOG_EXIT_CANCEL) RevertItems();
    return true;
}

void CastMemberDialog::ImmediateAction(DialogItem* item) {
    if (item != nullptr) (void)ReportItemSet(item);
}

void CastMemberDialog::SliderSet(int itemId, int value) {
    const int id = GetID();
    (void)Report([&] { DialogItemSet(id, itemId, value, false); },
                 [&](DialogListener* l) { l->DialogItemSet(id, itemId, value, false); });
}

void CastMemberDialog::DialogTimesUp(int) {}
void CastMemberDialog::DialogButtonClicked(int, int, int) {}
void CastMemberDialog::DialogItemSet(int, int, int, bool) {}
void CastMemberDialog::DialogItemSet(int, int, int, std::string) {}
void CastMemberDialog::DialogDetached(int) {}

// ---- The dialog's script: time-out and attention flash ---------------------------------

void CastMemberDialog::DoState(int state) {
    DialogItem* enter = _enterKeyItem;
    auto flashOn = [this, enter]() {
        if (enter->_type == DIALOGITEM_BUTTON)
            enter->SwapImages(true, true);
        else
            enter->SetVisible(false);
        RepaintAll(nullptr);
    };
    auto flashOff = [this, enter]() {
        if (enter->_type == DIALOGITEM_BUTTON)
            enter->SwapImages(false, true);
        else
            enter->SetVisible(true);
        RepaintAll(nullptr);
    };
    switch (state) {
        case 0:
            ChangeState(1, 1000);
            break;
        case 1:
            if (_timeOut > 1000)
                ChangeState(2, _timeOut - 1000);
            else if (_timeOut > 0)
                ChangeState(2);
            else
                ChangeState(1, 125);
            break;
        case 2: {
            const int id = GetID();
            // The game may delete the dialog when its time is up.
            if (!Report([&] { DialogTimesUp(id); }, [&](DialogListener* l) { l->DialogTimesUp(id); })) return;
            CallOutLast([&] { DetachDialog(); });
            break;
        }
        case 11:
            if (enter != nullptr) {
                if (enter->_type == DIALOGITEM_BUTTON) enter->SetSpecialMode(true);
                flashOn();
                ChangeState(12, 130);
            } else {
                FadeOut(_flashAlpha, 100, nullptr);
                ChangeState(12, 100);
            }
            break;
        case 12:
            if (enter != nullptr) {
                flashOff();
                ChangeState(13, 130);
            } else {
                FadeIn(_savedAlpha, 100, nullptr);
                ChangeState(17, 100);
            }
            break;
        case 13:
        case 15:
            if (enter != nullptr) flashOn();
            ChangeState(state + 1, 130);
            break;
        case 14:
            if (enter != nullptr) flashOff();
            ChangeState(15, 130);
            break;
        case 16:
            if (enter != nullptr) {
                flashOff();
                enter->SetSpecialMode(false);
            }
            ChangeState(17);
            break;
        case 17:
            ChangeState(1);
            break;
        default:
            break;
    }
}

void CastMemberDialog::MouseDownOutsideOfDialog() {
    if (_disposeOnMouseDownOutside || _exitOnAnyClick) {
        CallOutLast([&] { EscKeyPressed(); });
        return;
    }
    if (GetState() > 1 || _modeless || Fading()) return;
    _savedAlpha = GetAlpha();
    _flashAlpha = std::max(1, _savedAlpha - 64);
    SetState(11);
    ChangeState(11);
}

void CastMemberDialog::CheckArrows() {
    if (_listBoxItem == nullptr) return;
    const int p = _listBoxItem->GetListBoxScrollPos();
    const int range = static_cast<int>(_listBoxEntries.size()) - _listBoxItem->GetListBoxNumLines();
    _upArrowActive = p >= 1;
    _downArrowActive = p < range;
    if (_upArrowActive || _downArrowActive) {
        _upArrowActive = _downArrowActive = _sliderActive = true;
        if (_sliderItem != nullptr && range >= 1) {
            const int thumb = p * 100 / range;
            _sliderItem->SetSliderValue(100 - thumb);
            DebugVar2(DEBUG_INFO, "Range: %d   pos: %d   thumbPos: %d", range, p, thumb);
        }
    } else {
        _sliderActive = false;
    }
    RepaintAll(nullptr);
}

// ---- Mouse -----------------------------------------------------------------------------

bool CastMemberDialog::RefuseMouse() { return GetRotation() != 0.0f && !ScaleIsFullSize(); }

bool CastMemberDialog::MouseDown(int x, int y, int button) {
    if (GetRotation() != 0.0f || !ScaleIsFullSize() || Fading()) return false;
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        DialogItem* item = *it;
        if (item == _upArrowItem && !_upArrowActive) continue;
        if (item == _downArrowItem && !_downArrowActive) continue;
        if (item == _sliderItem && !_sliderActive) continue;
        if (!item->_visible || item->_inactive || !item->Contains(x, y)) continue;
        switch (item->_type) {
            case DIALOGITEM_BUTTON:
            case DIALOGITEM_CUSTOMBUTTON:
            case DIALOGITEM_CLICKABLETEXT:
                _pressedItem = item;
                item->SwapImages(false, false);
                item->_state = true;
                item->SetDirty();
                break;
            case DIALOGITEM_SLIDER:
                // The game hears the value and the start, and may delete the dialog there.
                _pressedItem = item;
                if (!CallOut([&] { item->SetSlider(x, y); }, this, item)) return true;
                if (!CallOut([&] { SliderStart(); }, this, item)) return true;
                break;
            case DIALOGITEM_TEXTINPUT:
                _focusedInput = item;
                DrawCarets(true);
                Repaint();
                break;
            default: {
                // An immediate action reports the new value to the game, which may delete
                // the dialog there.
                bool taken = false;
                if (!CallOut([&] { taken = item->Set(_items, item->_state, x, y); }, this, item)) return true;
                if (!taken) {
                    Repaint();
                    return CastMember::MouseDown(x, y, button);
                }
                break;
            }
        }
        // The release and the drags of an item press come back to the dialog, modeless
        // or not.
        if (_pressedItem != nullptr && _cast != nullptr && _cast->GetTrackObj() == nullptr &&
            _cast->GetDragObj() == nullptr)
            _cast->Tracking(this);
        if (CastMemberTooltip* tip = item->_tooltip) tip->Show(false);
        RepaintAll(nullptr);
        return true;
    }
    if (_exitOnAnyClick) {
        CallOutLast([&] { EscKeyPressed(); });
        return false;
    }
    return CastMember::MouseDown(x, y, button);
}

bool CastMemberDialog::MouseDrag(int x, int y) {
    DialogItem* item = _pressedItem;
    if (item == nullptr) return CastMember::MouseDrag(x, y);
    if (GetRotation() == 0.0f && ScaleIsFullSize()) {
        if (item->_type == DIALOGITEM_SLIDER) {
            if (!CallOut([&] { item->SetSlider(x, y); }, this, item)) return true;
        } else {
            item->_state = item->Contains(x, y);
        }
    } else {
        item->_state = false;
    }
    item->SetDirty();
    if (item->_type == DIALOGITEM_BUTTON || item->_type == DIALOGITEM_CUSTOMBUTTON) {
        Rectangle r(item->_x, item->_y, item->_frameWidth, item->_frameHeight);
        RepaintAll(&r);
    } else {
        RepaintAll(nullptr);
    }
    return true;
}

bool CastMemberDialog::MouseMove(int x, int y, bool inside) {
    if (RefuseMouse()) return false;
    return CastMember::MouseMove(x, y, inside);
}

// A release that ends an item press belongs to the item alone; the member's own release
// handling (a drag of the whole dialog) runs only for a press the member itself took.
// Every dialog class closes here; GetReleaseRules and ItemCloses say how they differ.
bool CastMemberDialog::MouseUp(int x, int y, int button) {
    const ReleaseRules rules = GetReleaseRules();
    if (rules.refuseMouse && RefuseMouse()) return false;
    DialogItem* item = _pressedItem;
    if (item != nullptr) {
        if (item->_type == DIALOGITEM_SLIDER) {
            if (!CallOut([&] { SliderStop(); }, this, item)) return true;
        } else if (item->Contains(x, y)) {
            const int id = GetID(), itemId = item->_id;
            const bool offered = ItemCloses(item);
            if (offered) {
                item->_state = false;
                item->SetDirty();
                bool closes = false;
                if (!CallOut([&] { closes = ProcessDialogClosing(item, button); }, this, item)) return true;
                if (closes) {
                    const int value = rules.closingReportsButton ? button : 0;
                    DetachAndReportClick(id, itemId, value, value);
                    return true;
                }
            }
            if (!offered || rules.refusedReports) {
                if (!ReportClick(id, itemId, button, button)) return true;
                // The game may have taken the item out of the dialog.
                if (_pressedItem != item) item = nullptr;
            }
        }
        if (item != nullptr) {
            item->_state = false;
            item->SetDirty();
        }
        _pressedItem = nullptr;
        RepaintAll(nullptr);
        return true;
    }
    _pressedItem = nullptr;
    Repaint();
    if (!_dragging && !_tracking) return false;
    // The release reaches the game (OnMouseUp, the drag listener), which may end the dialog.
    bool r = false;
    if (!CallOut([&] { r = CastMember::MouseUp(x, y, button); }, this)) return true;
    if (!IsMoving() && _raisePriorityOnDrag) SetPriority(GetPrevPri(), false);
    return r;
}

bool CastMemberDialog::Dragged(Receiver* receiver) {
    CastMember::Dragged(receiver);
    const bool moved = ForceOnScreen(true);
    Repaint();
    if (moved || (receiver == nullptr && _moveBackOnNoReceiver)) return false;
    return true;
}

void CastMemberDialog::MoveEnded() {
    ForceOnScreen(true);
    CastMember::MoveEnded();
}
