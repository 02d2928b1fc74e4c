/*
 * Holds the look that dialogs made in code have in common: fonts, colours, border numbers and six
 * pictures. Pictures arrive either by name, and are then loaded and owned here, or as the caller's
 * pointers, which are only kept. Every change of a slot goes through ReleaseSlot, which deletes an
 * owned picture before the slot is filled again.
 */
#include "dialogs/DialogAttributes.h"

#include "media/Image.h"

DialogAttributes::DialogAttributes(Font* textFont, Font* titleFont, SDL_PixelFormat* pixelFormat)
    : Debug("Dialog Attributes"), _textFont(textFont), _titleFont(titleFont), _pixelFormat(pixelFormat) {
    // ReleaseSlot reads both arrays, so they need defined values before the first Init call or the
    // destructor.
    for (int i = 0; i < IMG_COUNT; ++i) {
        _images[i] = nullptr;
        _owned[i] = false;
    }
    _colors[COL_TEXT] = Color(255, 255, 255, 255);
    _colors[COL_SHADOW] = Color(0, 0, 0, 255);
    _colors[COL_BORDER_LIGHT] = Color(255, 255, 255, 255);
    _colors[COL_BORDER_DARK] = Color(0, 0, 0, 255);
    _colors[COL_FIFTH] = Color(0, 0, 0, 255);
}

// The background slot is shared by the six-image set and by InitBackImage, so ownership
// is kept per slot: a loaded background is deleted once, a caller's never.
DialogAttributes::~DialogAttributes() {
    for (int i = 0; i < IMG_COUNT; ++i) ReleaseSlot(i);
}

void DialogAttributes::ReleaseSlot(int slot) {
    if (_owned[slot]) delete _images[slot];
    // Clearing the pointer and the flag makes a second release of the same slot harmless.
    _images[slot] = nullptr;
    _owned[slot] = false;
}

void DialogAttributes::DestroyImages() {
    // Pictures lent by the caller stay in their slots; only loaded ones are deleted and become
    // null.
    for (int i = 0; i < IMG_COUNT; ++i)
        if (_owned[i]) ReleaseSlot(i);
    _imagesOwned = false;
    _backImageOwned = false;
}

void DialogAttributes::InitImages(std::string background, std::string ok, std::string cancel, std::string radio,
                                  std::string checkBox, std::string icon) {
    const std::string names[IMG_COUNT] = {background, ok, cancel, radio, checkBox, icon};
    for (int i = 0; i < IMG_COUNT; ++i) {
        ReleaseSlot(i);
        _images[i] = NewImage(names[i]);
        // An empty name gives a null picture, and such a slot is not marked as owned.
        _owned[i] = _images[i] != nullptr;
    }
    // Deletion goes by _owned for each slot, not by this summary flag.
    _imagesOwned = true;
    _backImageOwned = _owned[IMG_BACKGROUND];
}

void DialogAttributes::InitImages(Image* background, Image* ok, Image* cancel, Image* radio, Image* checkBox,
                                  Image* icon) {
    Image* images[IMG_COUNT] = {background, ok, cancel, radio, checkBox, icon};
    for (int i = 0; i < IMG_COUNT; ++i) {
        // The same picture handed back must not be deleted from under its new owner.
        if (_images[i] == images[i]) _owned[i] = false;
        ReleaseSlot(i);
        _images[i] = images[i];
    }
    _imagesOwned = false;
    _backImageOwned = false;
}

void DialogAttributes::InitBackImage(std::string name) {
    ReleaseSlot(IMG_BACKGROUND);
    _images[IMG_BACKGROUND] = NewImage(name);
    _owned[IMG_BACKGROUND] = _images[IMG_BACKGROUND] != nullptr;
    _backImageOwned = true;
}

void DialogAttributes::InitBackImage(Image* image) {
    // Handing back the loaded background passes its ownership to the caller: with the flag
    // cleared, ReleaseSlot forgets the picture without deleting it, and the next line stores it
    // again.
    if (_images[IMG_BACKGROUND] == image) _owned[IMG_BACKGROUND] = false;
    ReleaseSlot(IMG_BACKGROUND);
    _images[IMG_BACKGROUND] = image;
    _backImageOwned = false;
}

void DialogAttributes::InitColors(Color text, Color shadow, Color borderLight, Color borderDark, Color fifth) {
    _colors[COL_TEXT] = text;
    _colors[COL_SHADOW] = shadow;
    _colors[COL_BORDER_LIGHT] = borderLight;
    _colors[COL_BORDER_DARK] = borderDark;
    _colors[COL_FIFTH] = fifth;
}

void DialogAttributes::InitOtherAttributes(int borderWidth, int textShadowDepth) {
    _borderWidth = borderWidth;
    _textShadowDepth = textShadowDepth;
}

Image* DialogAttributes::NewImage(std::string name) {
    if (name.empty()) return nullptr;
    return new Image(name, false);
}
