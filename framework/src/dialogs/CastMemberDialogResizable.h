// A dialog built whole from a layout file: layout options from the section "dialog" and
// then from the dialog's own section, the controls of its controls list, its text wrapped
// into lines, a size fitted to text, buttons and items and then rounded up to whole
// background tiles, and a frame tiled from the background control's sheet into the
// dialog's background picture. The shell's dialogs derive from it and override its hooks
// (RepositionControls, HandleButtonClicked and the report hooks of CastMemberDialog).
//
// Life: construct (nothing is read yet), Init once with the layout and section, Show,
// close by a button. A layout that cannot be built (no controls list, a controls list
// without a usable background control) leaves the dialog unbuilt: IsBuilt() is false
// and Show does nothing.
//
// The layout keys, read from [dialog] and then from the dialog's own section (each key's
// type and default: docs/config-reference.md, "Dialog layouts"): controls and text
// (required of the own section unless [dialog] gave them), pos, maxlines,
// shortestfullline, textcombine, margin, marginleft, marginright, margintop,
// marginbottom, sort, justify, xoffset, buttonspacebetween, orientation, minsize,
// shadowdepth, shadowcol, fontcolor, textoffset and the font keys (font, fontsize,
// fontstyle, RegisteredFont). The controls' keys: CastMemberDialog::AddControlsFromConfig.
//
// Dialog text mark-up: in the layout's `text` value "@" starts a new line. SetHTMLText
// takes lines separated by "<BR>", each optionally narrowed to the part inside one pair
// of "<H>" (header font), "<B>", "<U>" or "<I>" tags.
#pragma once

#include "dialogs/CastMemberDialogImage.h"
#include "foundation/Color.h"
#include "foundation/FrPoint.h"

#include <string>
#include <vector>

class Canvas;
class ConfigFile;
class ControlBackground;
class DialogItem;
class Font;
class Image;

class CastMemberDialogResizable : public CastMemberDialogImage {
public:
    // The largest width or height a layout can give the dialog, in pixels: more is logged
    // and cut back to it.
    static constexpr int kMaxDialogSize = 4096;

    // cfg is not read here: the subclass hands it to Init.
    CastMemberDialogResizable(ConfigFile* cfg, Cast* cast, int id, DialogAttributes* attributes,
                              DialogListener* listener);
    ~CastMemberDialogResizable() override;

    using CastMemberDialogImage::Show;

    int GetClassMemberType() override;
    // The height of the background picture (the whole dialog, before the screen cap).
    int GetH() override;
    // The dialog's frame work, then one step of every animation control.
    void Animate(unsigned int ms) override;
    // Also restarts the animation controls, unless such a press disposes of the dialog.
    void MouseDownOutsideOfDialog() override;
    // An unbuilt dialog is not shown.
    void Show(int buttonsMode, int timeOut, int x, int y, bool stacked, int extra) override;

    virtual FrPoint GetCfgPos();
    // Hook for subclasses; nothing here.
    virtual void HandleButtonClicked(int id, int button);
    // Builds the dialog from [dialog] and then [section] of cfg.
    virtual void Init(ConfigFile* cfg, const std::string& section);
    // Adds the marked-up lines at the top left inside the margins and
    // header, and a clickable link (item id 5) below them when it has two or more
    // characters; the dialog then comes to the front (priority -1). point is not used.
    virtual void SetHTMLText(std::string text, std::string link, Color colour, FrPoint point, Font* font,
                             Font* headerFont);
    // Greys or re-enables the first button (image or custom) with that id.
    virtual void SetInactive(int id, bool inactive);
    // The i-th line of the dialog text, or null.
    virtual DialogItem* GetTextItem(int i);
    virtual void AddTextBlock(int x, int y, int width);
    virtual void CalculateButtonDims(int& width, int& height);
    virtual void CalculateDialogDims(int& w, int& h, int& textY, int& buttonsY, int header, int footer);
    // Breaks _text in place into lines and measures it.
    virtual void CalculateTextDims(int& width, int& height, int shortestFullLine);
    virtual int GetHeaderHeight();
    // Reads the layout keys of one section, each with the current value as its default.
    virtual void LoadConfigOptions(ConfigFile* cfg, const std::string& section);
    // The tiled frame: centre, edges, corners; w x h is the dialog, header and footer
    // are the heights of the bands kept free at the top and bottom.
    virtual void PaintBackground(Canvas* canvas, int w, int h, int header, int footer);
    virtual void PaintEdges(Canvas* canvas, int w, int h, int header, int footer);
    virtual void PaintCorners(Canvas* canvas, int w, int h, int header, int footer);
    // Merges the combined animations and labels, and with textcombine the text, into the
    // background; they stop being items (and controls).
    virtual void PaintExtras(Canvas* canvas);
    // Hook for subclasses to place their controls below the text; returns top here.
    virtual int RepositionControls(int top, int width);
    virtual bool UsesTiles();
    virtual void RemoveElementFromTextItems(DialogItem* item);

    // Whether Init built the frame.
    bool IsBuilt() const { return _bgImage != nullptr; }
    const std::string& GetText() const { return _text; }
    int GetSlackX() const { return _slackX; }
    int GetSlackY() const { return _slackY; }
    int GetMarginLeft() const { return _marginLeft; }
    int GetMarginRight() const { return _marginRight; }
    int GetMarginTop() const { return _marginTop; }
    int GetMarginBottom() const { return _marginBottom; }
    int GetMargin() const { return _margin; }
    int GetOrientation() const { return _orientation; }
    int GetButtonSpace() const { return _buttonSpace; }
    int GetXOffset() const { return _xOffset; }
    const std::vector<DialogItem*>& GetTextItems() const { return _textItems; }

protected:
    // The text font: the layout's, else the application's normal font.
    Font* TextFont();
    bool HasText() const { return !_text.empty() && _text != "0"; }

    std::vector<DialogItem*> _textItems;  // also in _items
    std::string _sectionName;
    std::string _controlsSection;
    FrPoint _cfgPos = FrPoint(-1, -1);
    std::string _text;
    Image* _bgImage = nullptr;  // owned; the same picture as _backImage
    int _textWidth = 0;
    int _textHeight = 0;
    int _orientation = 2;
    int _buttonSpace = 8;
    Font* _font = nullptr;  // released with ConfigFile::SafeFontDelete
    Color _fontColor = Color(128, 128, 128, 255);
    int _slackY = 0;
    int _justify = 2;
    int _textCombine = 0;
    int _margin = 20;
    int _marginLeft = 20;
    int _marginRight = 20;
    int _marginTop = 20;
    int _marginBottom = 20;
    int _maxLines = 10;
    FrPoint _minSize = FrPoint(100, 40);
    int _shortestFullLine = 200;
    int _xOffset = 0;
    int _slackX = 0;
    int _shadowDepth = 2;
    // The layout's shadowcol, stored only (the dialog's item shadows keep their colour).
    Color _shadowColor = Color(0, 0, 0, 255);
    FrPoint _textOffset = FrPoint(0, 0);
};
