#pragma once

#include "foundation/Debug.h"
#include "foundation/Dimension.h"

#include <SDL_ttf.h>

#include <string>
#include <vector>

// One TrueType font opened at a point size with a style, for measuring and rendering
// text. A font whose file could not be opened stays a valid object without a font: it
// measures every text as (0, 0) and splits nothing.
class Font : public Debug {
public:
    // Style bits, as SDL_ttf's.
    enum { STYLE_NORMAL = 0, STYLE_BOLD = 1, STYLE_ITALIC = 2, STYLE_UNDERLINE = 4 };

    Font();
    Font(std::string file, int size);
    Font(std::string file, int size, int style);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void Init(std::string file, int size, int style);
    void Close();
    // Closes every font still open. The application calls it before it shuts the font
    // engine down: a font that outlives the application (a layout a game deletes after it)
    // then has nothing left to close, and measures and renders nothing.
    static void CloseAll();
    TTF_Font* GetRawFont();

    int Ascent();
    int Descent();
    int GetH();
    int LineSkip();
    bool Monospaced();
    void SetStyle(int style);

    // The size of a text of one or more lines: the widest line by the summed heights.
    Dimension TextDim(std::string text);
    // Appends the text's lines to `lines`; `size` gets the widest line and the height
    // of the lines laid out at the font's line skip.
    void ParseStr(std::string text, std::vector<std::string>& lines, Dimension& size);
    void ParseStr(std::string text, std::vector<std::string>& lines);

private:
    // Width and height of one line, or false without a font.
    bool MeasureLine(const std::string& line, int& w, int& h);

    TTF_Font* _font;
};
