// A shared bundle of fonts, images, colours and two numbers that a game builds once and
// hands to every dialog it makes in code; CastMemberDialog::SetAttributes copies it into
// the dialog. Fonts and the pixel format are never owned. Each image slot remembers
// whether the bundle loaded it (by name) and deletes only those, each at most once.
#pragma once

#include "foundation/Color.h"
#include "foundation/Debug.h"

#include <SDL.h>

#include <string>

class Font;
class Image;

class DialogAttributes : public Debug {
public:
    // The six image slots, in order.
    enum { IMG_BACKGROUND = 0, IMG_OK = 1, IMG_CANCEL = 2, IMG_RADIO = 3, IMG_CHECKBOX = 4, IMG_ICON = 5, IMG_COUNT = 6 };
    // The five colours, in order.
    enum { COL_TEXT = 0, COL_SHADOW = 1, COL_BORDER_LIGHT = 2, COL_BORDER_DARK = 3, COL_FIFTH = 4, COL_COUNT = 5 };

    DialogAttributes(Font* textFont, Font* titleFont, SDL_PixelFormat* pixelFormat);
    ~DialogAttributes() override;

    DialogAttributes(const DialogAttributes&) = delete;
    DialogAttributes& operator=(const DialogAttributes&) = delete;

    // Deletes the images the bundle loaded itself and empties their slots.
    virtual void DestroyImages();
    // Loaded from the shared image store by name (an empty name leaves the slot empty).
    virtual void InitImages(std::string background, std::string ok, std::string cancel, std::string radio,
                            std::string checkBox, std::string icon);
    // The caller's images; the caller keeps them.
    virtual void InitImages(Image* background, Image* ok, Image* cancel, Image* radio, Image* checkBox, Image* icon);
    virtual void InitBackImage(std::string name);
    virtual void InitBackImage(Image* image);
    virtual void InitColors(Color text, Color shadow, Color borderLight, Color borderDark, Color fifth);
    virtual void InitOtherAttributes(int borderWidth, int textShadowDepth);
    // A new image of the named image-store resource; null for an empty name.
    virtual Image* NewImage(std::string name);

    Font* GetTextFont() { return _textFont; }
    Font* GetTitleFont() { return _titleFont; }
    SDL_PixelFormat* GetPixelFormat() { return _pixelFormat; }
    Image* GetImage(int slot) { return slot >= 0 && slot < IMG_COUNT ? _images[slot] : nullptr; }
    Color GetColor(int slot) { return slot >= 0 && slot < COL_COUNT ? _colors[slot] : Color(); }
    int GetBorderWidth() const { return _borderWidth; }
    int GetTextShadowDepth() const { return _textShadowDepth; }

protected:
    // Empties one slot, deleting its image when the bundle owns it.
    void ReleaseSlot(int slot);

    Font* _textFont;
    Font* _titleFont;
    SDL_PixelFormat* _pixelFormat;
    Image* _images[IMG_COUNT];
    Color _colors[COL_COUNT];
    int _borderWidth = 1;
    int _textShadowDepth = 0;
    bool _imagesOwned = false;
    bool _backImageOwned = false;
    // Per slot: the bundle loaded this image and deletes it.
    bool _owned[IMG_COUNT];
};
