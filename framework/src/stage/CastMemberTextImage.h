// A text rendered into the one frame of an image sprite, so that it can do everything an
// image sprite does: run an animation script, move, fade, scale, rotate and blink. The
// text may be word-wrapped at a fixed width, widened by a letter-spacing allowance and
// justified inside the member's width.
//
// Letter spacing is an allowance in the measurements only: it widens line breaks, the
// text size and the justification offset (and, for wrapped text, the sheet), while the
// glyphs keep the font's own advances.
//
// Every change of text or font, and a change of colour, spacing or justification made
// with a rebuild, renders the text anew into a fresh one-cell sheet; the sprite's image
// owns that sheet and frees it with itself. The font stays the caller's.
#pragma once

#include "foundation/Color.h"
#include "foundation/Dimension.h"
#include "stage/CastMemberImage.h"

#include <string>

class Cast;
class ConfigFile;
class CueListener;
class Font;
class RemoveListener;

class CastMemberTextImage : public CastMemberImage {
public:
    // Joins the default cast; the text arrives with Init.
    CastMemberTextImage();
    // Driven by an animation script: the script's [Init] hands over text, font, colour,
    // width and spacing when the animation starts.
    CastMemberTextImage(std::string animationFile, ConfigFile* config, CueListener* cueListener,
                        RemoveListener* removeListener);
    // Joins cast at (x, y) and renders at once. width 0 sizes the member to its text;
    // otherwise the member keeps that width, which is also the wrapping limit.
    CastMemberTextImage(Cast* cast, std::string text, Font* font, const Color& colour, int x, int y, int priority,
                        int width, int spacing);
    ~CastMemberTextImage() override;

    int GetClassMemberType() override;
    void SetDropShadow(int dx, int dy, Color colour, int alpha) override;
    // Script commands of a text script: Text and FontCol (compared without alpha), Spacing.
    void TrySetText() override;
    void TrySetSpacing() override;
    // Resets justification (centre) and the listener, stores the settings and renders.
    void Init(std::string text, Font* font, const Color& colour, int width, int spacing) override;
    // 1 left, 2 centre, 3 right, others as 1; an unchanged code does nothing.
    void Justify(int justification, bool rebuild) override;

    // Renders the text into a new sheet and shows it.
    virtual void CreateImage();
    virtual Color GetColor();
    virtual Font* GetFont();
    virtual std::string GetText();
    // Stored only; takes effect at the next rebuild.
    virtual void SetAutoSize(bool on);
    virtual void SetColor(Color& colour, bool rebuild);
    // The font must not be null; renders.
    virtual void SetFont(Font* font);
    // With resetSize the member shrinks to the new text. An empty text is shown as " ".
    virtual void SetText(const std::string& text, bool resetSize);
    virtual void SetTextNumber(int n, bool formatted);
    // Width of the text block, spacing allowance included.
    virtual int GetTextW();
    virtual void SetSpacing(int spacing, bool rebuild);
    // Stored only; takes effect at the next rebuild.
    virtual void SetWrap(bool on);

    void Init();

protected:
    bool _autoSize = true;
    Color _colour = Color(0, 0, 0, 255);
    Font* _font = nullptr;  // the caller's
    int _justification = 2;
    ImageResource* _sheet = nullptr;  // owned by the image once shown
    std::string _text;
    Dimension _textSize;
    int _wrapWidth = 0;
    int _spacing = 0;
    bool _wrap = false;
};
