// One line of TrueType text in a box of fixed width: screen labels, the frame-rate display,
// the texts the menu shell and splash place on screen, and the base of the text-entry
// field. The text is drawn in a face colour over a copy in a shadow colour moved by the
// shadow distance, swaps to a highlight colour while the pointer is over it or pressed on
// it, and, given a ButtonListener, reports clicks.
//
// The text is rendered once per change into three TextSurfaces (face, highlight, shadow);
// painting only blits them. The member's size comes from the text, not from the caller:
// (box width + |shadow distance|) by (text height + |shadow distance|).
#pragma once

#include "foundation/Color.h"
#include "foundation/Dimension.h"
#include "stage/CastMember.h"

#include <string>

class ButtonListener;
class Font;
class TextSurface;

class CastMemberText : public CastMember {
public:
    // Empty text, no font, black colours; a subclass calls Init afterwards.
    CastMemberText();
    // Joins cast at (x, y) and renders text at once; the font must not be null and stays
    // the caller's. Input and clicks are switched on when colour and colour2 differ.
    CastMemberText(Cast* cast, std::string text, Font* font, const Color& colour, const Color& colour2,
                   const Color& shadowColour, int width, int x, int y, int priority);
    // Frees the three renderings; the font and the listener are not touched.
    ~CastMemberText() override;

    int GetClassMemberType() override;
    void OnMouseEnter(int x, int y) override;
    void OnMouseExit(int x, int y) override;
    void OnMouseDown(int x, int y, int button) override;
    void OnMouseUp(int x, int y, int button) override;
    // Repaints on every call, whether or not the shown face changed.
    void OnMouseOver(int x, int y, bool inside) override;
    // Tells the button listener (when set); never claims the click.
    bool Clicked(Receiver* receiver, int button) override;
    // The area argument is not consulted: the copies are clipped to the member's rectangle.
    void Paint(Canvas* canvas, Rectangle* area) override;
    void OnAlpha(int alpha) override;

    // Resets the settings, stores text, box width (at least 1) and colours, then SetFont.
    virtual void Init(std::string text, Font* font, const Color& colour, const Color& colour2,
                      const Color& shadowColour, int width);
    // Draw the shadow copy a second time, one pixel further right and down.
    virtual void SetExtraShadow(bool on);
    virtual void SetNoShadow(bool on);
    virtual void SetColor(Color& c);
    // The highlight colour; also switches input and clicks on.
    virtual void SetColor2(Color& c);
    virtual void SetColorBoth(Color& c);
    virtual void SetShadowColor(Color& c);
    // 1 left, 2 centre, 3 right, anything else as 1; the flag is not used.
    virtual void Justify(int code, bool unused);
    // The x of the text inside the member for the justification.
    virtual int JustifyOffset();
    // Stored only: the size follows at the next SetText or SetFont.
    virtual void SetShadowDist(int d);
    virtual void SetFont(Font* font);
    // Measures and renders anew; afterwards the face colour shows, even under the pointer.
    virtual void SetText(const std::string& text);
    // With formatted, digit groups joined by the menu's separator; else plain "%d".
    virtual void SetTextNumber(int n, bool formatted);
    virtual std::string GetText();
    virtual Font* GetFont();
    virtual void RefreshSurface1();
    virtual void RefreshSurface1Hi();
    virtual void RefreshSurface2();
    virtual void SetButtonListener(ButtonListener* listener);
    // Builds the drop-shadow image from the shadow copy once drop shadows show.
    virtual void CheckDropShadow();
    // Width of the rendered face, 0 without one.
    virtual int GetActualWidth();

    // Back to the construction defaults of justification, shadow distance, font, listener,
    // flags and surfaces (freed); text and colours stay.
    void Init();

    CastMemberText(const CastMemberText&) = delete;
    CastMemberText& operator=(const CastMemberText&) = delete;

protected:
    std::string _text;
    Dimension _textSize;
    int _justify = 1;
    int _shadowDist = 1;
    Font* _font = nullptr;
    int _boxWidth = 1;
    Color _color;
    Color _color2;
    Color _textShadowColor;  // the shadow copy's colour; _dropShadowColor is the drop shadow's
    WatchedPtr<ButtonListener> _buttonListener;
    bool _extraShadow = false;
    bool _noShadow = false;
    TextSurface* _surface1 = nullptr;    // owned: face colour
    TextSurface* _surface1Hi = nullptr;  // owned: highlight colour
    TextSurface* _surface2 = nullptr;    // owned: shadow colour
    TextSurface* _current = nullptr;     // _surface1 or _surface1Hi

private:
    // The text rendered in c, or null when it cannot be.
    TextSurface* Render(Color c);
    // Shows s (face or highlight); true when that changed what shows.
    bool ShowFace(TextSurface* s);
};
