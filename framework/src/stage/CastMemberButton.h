// An image button: an image sprite whose sheet holds four cells in row 0 (0 normal,
// 1 pressed, 2 pointer over, 3 disabled). It switches cells on the mouse hooks and reports
// to one ButtonListener by its member id. A disabled button shows cell 3 and ignores the
// mouse. Buttons play no sound; their listener does.
#pragma once

#include "stage/CastMemberImage.h"

#include <string>

class ButtonListener;
class ImageResource;

class CastMemberButton : public CastMemberImage {
public:
    using CastMemberImage::Init;
    // No image; id 0.
    CastMemberButton();
    // A private copy of image.
    CastMemberButton(Cast* cast, Image* image, int id, int x, int y, int priority);
    // Cell (0, 0) of the image store's sheet of key; the store keeps the sheet.
    CastMemberButton(Cast* cast, const std::string& key, int id, int x, int y, int priority);
    // Cell (0, 0) of sheet, which the button owns from now on.
    CastMemberButton(Cast* cast, int id, int x, int y, int priority, ImageResource* sheet);
    // Driven by an animation script; id 0.
    CastMemberButton(std::string configName, ConfigFile* config, CueListener* listener,
                     RemoveListener* removeListener);
    ~CastMemberButton() override;

    // Blinking shows the pressed cell for the on-time, then the normal cell for the
    // on-time, as many times as asked (-1 forever), ending on the normal cell. It runs on
    // the member's blink machine, so StopBlinking ends it at the next normal cell.
    void DoBlinkState(int state) override;
    int GetClassMemberType() override;
    void OnMouseEnter(int x, int y) override;
    void OnMouseExit(int x, int y) override;
    void OnMouseDown(int x, int y, int button) override;
    void OnMouseUp(int x, int y, int button) override;
    void OnMouseOver(int x, int y, bool over) override;
    bool Clicked(Receiver* receiver, int button) override;
    void SetButtonListener(ButtonListener* listener) override;

    virtual bool GetEnabled();
    // Shows the normal cell when enabled, the disabled cell otherwise.
    virtual void SetEnabled(bool enabled);

    void Init();

protected:
    ButtonListener* _listener = nullptr;
    bool _enabled = true;
    bool _over = false;
    // The game may delete a sheet it handed over, or share it between buttons.
    ImageResource* _sheet = nullptr;
    // Sets _listener and _sheet to null when they are deleted. Declared after them, so
    // that it lets go of them first.
    KeptSlots _keptButton;

private:
    // Shows cell column of row 0 when the button has an image.
    void ShowCell(int column);
};
