// A progress bar drawn on a canvas of its own: a one-pixel frame, an under colour filling
// the inside, a bar filling the inside from the left in proportion to a percentage from 0
// to 100, and an optional label on the bar (for example a word and the percentage). Offered
// to games; the library builds none itself.
#pragma once

#include "foundation/Color.h"
#include "stage/CastMember.h"

#include <string>

class Canvas;
class Font;
class TextSurface;

class CastMemberProgress : public CastMember {
public:
    // Joins cast at (x, y) with a bar of width x height; the label starts in the frame
    // colour, the under colour black. The font stays the caller's.
    CastMemberProgress(Cast* cast, Font* font, Color& frameColour, Color& barColour, int width, int height, int x,
                       int y, int priority);
    // Frees the label and the bar canvas.
    ~CastMemberProgress() override;

    int GetClassMemberType() override;
    void Paint(Canvas* canvas, Rectangle* area) override;
    Rectangle& GetScaledRect() override;
    // The member's alpha, the bar canvas's surface alpha and the label's (its own when set).
    void SetAlpha(int alpha) override;
    // The scaled bar stays centred on the unscaled one.
    int GetScaledX() override;
    int GetScaledY() override;
    int GetScaledWidth() override;
    int GetScaledHeight() override;
    SDL_Surface* CreateScaledSurface(float angle, float scaleX, float scaleY, bool smooth) override;
    void RefactorDropShadow() override;

    // Clamped to 0..100.
    virtual void SetPercent(int percent);
    virtual void SetColor(Color& frame, Color& bar);
    virtual void SetTextColor(Color& c);
    virtual void SetUnderColor(Color& c);
    virtual void SetText(const std::string& text);
    // "text value": the text cut to 90 characters, the value clamped to 0..100.
    virtual void SetText(std::string text, int value);
    virtual void ReplaceTextSurface();
    // Centres the label exactly; otherwise its x is fixed at the first paint.
    virtual void RecenterText();
    // 1 or more: the label's own opacity (clamped to 255); 0 or less: the member's.
    virtual void SetTextAlpha(int alpha);
    virtual void CheckDropShadow();
    // Renders the scaled surface anew from the bar canvas (only when there is one).
    virtual void UpdateScaledSurface();
    // true keys out (254, 0, 254) on the bar canvas; false clears the key.
    virtual void UseTransparency(bool on);
    virtual void UseTransparency(Color& c);

    // Debug name, label x unset, percent 0, no label, font or label surface; scalable.
    void Init();

    int GetPercent() const { return _percent; }
    std::string GetText() const { return _text; }
    int GetTextX() const { return _textX; }
    Canvas* GetBarCanvas() { return _barCanvas; }
    TextSurface* GetTextSurface() { return _textSurface; }

    CastMemberProgress(const CastMemberProgress&) = delete;
    CastMemberProgress& operator=(const CastMemberProgress&) = delete;

private:
    // ReplaceTextSurface's parts: the label rendered anew, and the alpha given to the
    // bar and the label, without telling the game (a paint rebuilds a stale label so).
    void RenderTextSurface();
    void ApplyAlpha();

protected:
    std::string _text;
    int _textX = -999;
    Canvas* _barCanvas = nullptr;  // owned
    int _percent = 0;
    Color _frameColor;
    Color _barColor;
    Color _textColor;
    Color _underColor;
    Font* _font = nullptr;
    TextSurface* _textSurface = nullptr;  // owned
    bool _textStale = true;
    bool _useTextAlpha = false;
    int _textAlpha = 255;
};
