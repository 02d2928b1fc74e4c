// The small box of text shown beside the pointer while it rests on a member that has a
// tooltip configuration: a filled box with a one-pixel outline and one or more lines of
// text, drawn by the tooltip itself into the single frame of its image. Appearance and
// fade timings come from a tooltip configuration file ([background], [font], [margins],
// [appearance], [bodytext]); a member's hover creates it, fades it in beside the pointer
// and fades it out again when the pointer moves on.
//
// The font is the tooltip's own: it is released with the tooltip (through
// ConfigFile::SafeFontDelete, so a registered font is never freed). A tooltip without a
// usable font, or without lines, has no picture and shows nothing.
#pragma once

#include "foundation/Color.h"
#include "foundation/Dimension.h"
#include "stage/CastMemberImage.h"

#include <string>
#include <vector>

class Cast;
class ConfigFile;
class Font;
class ImageResource;

class CastMemberTooltip : public CastMemberImage {
public:
    using CastMemberImage::Init;
    CastMemberTooltip();
    // At the pointer (x, y) in cast. A non-empty file is read as the configuration (and
    // dropped afterwards); otherwise config is read and stays the caller's.
    CastMemberTooltip(Cast* cast, std::string file, int x, int y, int priority, ConfigFile* config);
    // One line of text in font (the tooltip takes the font over) and fontColour; the
    // other settings are the configuration defaults, left-aligned, without pointer offsets.
    CastMemberTooltip(Cast* cast, std::string text, Font* font, Color& fontColour, int x, int y, int priority,
                      int spacing, int spacingVert);
    ~CastMemberTooltip() override;

    int GetClassMemberType() override;
    void SetDropShadow(int dx, int dy, Color c, int alpha) override;

    // Draws the box and the lines into a new one-cell sheet and shows it; the member
    // then moves by the pointer offsets and up by the box height from where it stands.
    virtual void CreateImage();
    virtual Color GetColorBackground();
    virtual Color GetColorBorders();
    virtual Color GetColorFont();
    virtual Font* GetFont();
    virtual std::string GetTextLine(int lineNum);
    virtual int GetTextLinesCount();
    // The measured size of the line with the most characters (spacing included).
    virtual int GetTextW();
    virtual int GetTextH();
    virtual int GetSpacing();
    virtual int GetSpacingVert();
    virtual int GetFadeOutSpeed();
    virtual int GetFadeInSpeed();
    virtual int GetFadeAlphaMax();
    virtual void SetColorBackground(Color& c, bool rebuild);
    virtual void SetColorBorders(Color& c, bool rebuild);
    virtual void SetColorFont(Color& c, bool rebuild);
    // Takes the font over (the previous one is released) and rebuilds.
    virtual void SetFont(Font* font);
    virtual void SetSpacing(int spacing, bool rebuild);
    virtual void SetSpacingVert(int spacing, bool rebuild);
    virtual void SetFadeOutSpeed(int ms);
    virtual void SetFadeInSpeed(int ms);
    virtual void SetFadeAlphaMax(int alpha);
    // Places the box's left edge the x offset right of (x, y) and its bottom edge the y
    // offset below it.
    virtual void MoveWithOffsets(int x, int y);
    // Line changes take effect at the next rebuild.
    virtual void SetTextLine(std::string const& text, int lineNum);
    virtual void SetTextLinesCount(int newNum);

    // Builds the picture and starts the fade-in, when there are lines.
    void Init();
    void LoadFromConfig(ConfigFile* config);

    int GetBoxW() const { return _boxW; }
    int GetBoxH() const { return _boxH; }

protected:
    Color _colorBackground;
    Color _colorBorders;
    Color _colorFont;
    Font* _font = nullptr;             // owned (released through SafeFontDelete)
    ImageResource* _sheet = nullptr;   // owned by the image once handed over
    std::vector<std::string> _textLines;
    Dimension _textSize;
    int _boxW = 0, _boxH = 0;
    int _spacing = 0;
    int _spacingVert = 0;
    int _fadeInTime = 250;
    int _fadeOutTime = 250;
    int _fadeAlphaMax = 255;
    int _alignment = 2;
    int _marginLeft = 5, _marginRight = 5, _marginTop = 5, _marginBottom = 5;
    int _cursorOffsetX = 5, _cursorOffsetY = 5;

private:
    // The starting values every constructor shares.
    void SetDefaults();
    void ReleaseFont();
    // The width a line takes for placement: measured, widened by the letter spacing.
    int SpacedWidth(const std::string& line);
};
