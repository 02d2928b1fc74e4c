/*
 * Shows one of four columns of an image sheet according to the button's state and reports input to
 * a ButtonListener. Mouse hooks return early or do nothing while the button is disabled; otherwise
 * they pick a column through ShowCell, and some then call the listener. Blinking is a small state
 * machine that switches between the pressed and normal columns.
 */
#include "stage/CastMemberButton.h"

#include "media/Image.h"
#include "media/ImageResource.h"
#include "foundation/CallOut.h"
#include "stage/ButtonListener.h"

namespace {

// The values are column numbers handed to SetFrame, so their order must match the layout of the
// sheet.
enum Cell { CELL_NORMAL = 0, CELL_PRESSED = 1, CELL_OVER = 2, CELL_DISABLED = 3 };

}  // namespace

CastMemberButton::CastMemberButton() : CastMemberImage() { Init(); }

CastMemberButton::CastMemberButton(Cast* cast, Image* image, int id, int x, int y, int priority)
    : CastMemberImage(cast, image, x, y, priority, false) {
    Init();
    SetID(id);
}

CastMemberButton::CastMemberButton(Cast* cast, const std::string& key, int id, int x, int y, int priority)
    : CastMemberImage(cast, key, x, y, priority, false) {
    Init();
    SetID(id);
}

CastMemberButton::CastMemberButton(Cast* cast, int id, int x, int y, int priority, ImageResource* sheet)
    : CastMemberImage(cast, x, y, priority, sheet, 0, 0) {
    Init();
    SetID(id);
    // Must follow Init, which sets _sheet to null. The other constructors leave it null, so their
    // destructor has no sheet to release.
    _sheet = sheet;
}

CastMemberButton::CastMemberButton(std::string configName, ConfigFile* config, CueListener* listener,
                                   RemoveListener* removeListener)
    : CastMemberImage(configName, config, listener, removeListener) {
    Init();
}

CastMemberButton::~CastMemberButton() {
    ImageResource* sheet = _sheet;
    if (sheet == nullptr) return;
    // The image over the sheet deletes it with itself.
    sheet->AllowImageDelete(true);
    if (_img != nullptr && _img->GetImageResource() == sheet) return;
    // A picture put in its place since (SetImage, SetImageResource, a script's image) no
    // longer shows the sheet, and nothing else would free it: the button lets go of it as
    // an owner does, so images that still hold it keep it until the last of them goes.
    sheet->MarkCounted();
    sheet->Hold();
    sheet->Drop(true);
}

void CastMemberButton::Init() {
    // Both members are registered as kept slots, hence the null tests before either is used.
    _keptButton.Add(_listener, _sheet);
    SetName("CastMemberButton");
    AllowInput(true);
    AllowClicks(true);
    _timeOn = 100;
    _listener = nullptr;
    _enabled = true;
    _over = false;
    _sheet = nullptr;
}

int CastMemberButton::GetClassMemberType() { return CMT_BUTTON; }

// Always uses row 0; without an image the call does nothing.
void CastMemberButton::ShowCell(int column) {
    if (_img != nullptr) SetFrame(column, 0);
}

void CastMemberButton::SetButtonListener(ButtonListener* listener) { _listener = listener; }

bool CastMemberButton::GetEnabled() { return _enabled; }

// Enabling goes back to the normal cell even if the pointer is over the button, and _over keeps
// its value.
void CastMemberButton::SetEnabled(bool enabled) {
    _enabled = enabled;
    ShowCell(enabled ? CELL_NORMAL : CELL_DISABLED);
}

void CastMemberButton::OnMouseDown(int, int, int) {
    if (_enabled) ShowCell(CELL_PRESSED);
}

void CastMemberButton::OnMouseUp(int, int, int) {
    if (!_enabled) return;
    ShowCell(CELL_NORMAL);
    if (ButtonListener* listener = _listener) CallOutLast([&] { listener->OnMouseUp(GetID()); });
}

void CastMemberButton::OnMouseEnter(int, int) {
    if (_enabled) ShowCell(CELL_PRESSED);
}

void CastMemberButton::OnMouseExit(int, int) {
    if (_enabled) ShowCell(CELL_NORMAL);
}

void CastMemberButton::OnMouseOver(int, int, bool over) {
    if (!_enabled) return;
    ShowCell(over ? CELL_OVER : CELL_NORMAL);
    // Stored before the listener is called, as no member is touched after that call.
    _over = over;
    if (ButtonListener* listener = _listener)
        CallOutLast([&] { listener->OnButtonOver(GetID(), over); });
}

// Returns false whether or not a listener was told of the click.
bool CastMemberButton::Clicked(Receiver*, int button) {
    ButtonListener* listener = _listener;
    if (_enabled && listener != nullptr) CallOutLast([&] { listener->ButtonClicked(GetID(), button); });
    return false;
}

// State 1 resets the count, 2 shows the pressed cell, 3 shows the normal cell and either loops or
// ends in state 0.
void CastMemberButton::DoBlinkState(int state) {
    switch (state) {
        case 1:
            _blinkCount = 0;
            ChangeBlinkState(2);
            break;
        case 2:
            ShowCell(CELL_PRESSED);
            ChangeBlinkState(3, _timeOn);
            break;
        case 3:
            ShowCell(CELL_NORMAL);
            ++_blinkCount;
            // The count is tested after a flash, so with _blinkTimes 2 the counts 1 and 2 give two
            // flashes, while 0 still gives one. A value of -1 repeats without end.
            if (_blinkTimes == -1 || _blinkCount < _blinkTimes)
                ChangeBlinkState(2, _timeOn);
            else
                ChangeBlinkState(0);
            break;
        default:
            break;
    }
}
