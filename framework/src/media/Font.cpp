#include "media/Font.h"

#include "foundation/FailedFiles.h"
#include "foundation/Mutex.h"

#include <cstdint>
#include <unordered_set>

namespace {

// The same widening the debug text conversion uses (bytes as Latin-1 code points, cut
// at 1,999 units), so that a text measures as it will render; kept local because
// measuring also happens on the loading thread and a shared buffer would be raced.
constexpr size_t kMaxUnits = 1999;

// Widens into `out`, which must hold at least min(size, kMaxUnits) + 1 units.
void Widen(const std::string& text, Uint16* out) {
    const size_t n = text.size() < kMaxUnits ? text.size() : kMaxUnits;
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[n] = 0;
}

// The lines of a text split at every LF; the last runs to the end.
template <typename Fn>
void ForEachLine(const std::string& text, Fn fn) {
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type lf = text.find('\n', start);
        if (lf == std::string::npos) {
            fn(text.substr(start));
            return;
        }
        fn(text.substr(start, lf - start));
        start = lf + 1;
    }
}

// The fonts holding an open TrueType font. Fonts are opened on the loading thread too.
struct OpenList {
    Mutex lock;
    std::unordered_set<Font*> fonts TYVO_GUARDED_BY(lock);
};

// Never destroyed: a font in a static object may close after the end of main.
OpenList& OpenFonts() {
    static auto* open = new OpenList;
    return *open;
}

}  // namespace

Font::Font() : Debug("Font 0"), _font(nullptr) {}

Font::Font(std::string file, int size) : Debug("Font 1"), _font(nullptr) { Init(file, size, 0); }

Font::Font(std::string file, int size, int style) : Debug("Font 2"), _font(nullptr) {
    Init(file, size, style);
}

Font::~Font() { Close(); }

void Font::Init(std::string file, int size, int style) {
    Close();
    if (file.empty()) {
        // No caller means to open an empty name; it is not worth stopping the game for.
        DebugVar2(DEBUG_INFO, "Cannot create %s font of size: %d", file.c_str(), size);
        return;
    }
    // A font file that failed in this run is not opened again until it changes: a layout
    // may make its fonts again each time its dialog opens. The first failure was said.
    if (FailedFiles::Known(file)) return;
    try {
        _font = TTF_OpenFont(file.c_str(), size);
    } catch (...) {
        _font = nullptr;
    }
    if (_font == nullptr) {
        FailedFiles::Remember(file);
        DebugVar2(DEBUG_ERROR, "Cannot create %s font of size: %d", file.c_str(), size);
        return;
    }
    FailedFiles::Forget(file);
    TTF_SetFontStyle(_font, style);
    OpenList& open = OpenFonts();
    const Mutex::Hold hold(open.lock);
    open.fonts.insert(this);
}

void Font::Close() {
    OpenList& open = OpenFonts();
    const Mutex::Hold hold(open.lock);
    if (_font != nullptr) {
        TTF_CloseFont(_font);
        _font = nullptr;
        open.fonts.erase(this);
    }
}

void Font::CloseAll() {
    OpenList& open = OpenFonts();
    const Mutex::Hold hold(open.lock);
    for (Font* font : open.fonts) {
        TTF_CloseFont(font->_font);
        font->_font = nullptr;
    }
    open.fonts.clear();
}

TTF_Font* Font::GetRawFont() { return _font; }

int Font::Ascent() { return _font != nullptr ? TTF_FontAscent(_font) : 0; }

int Font::Descent() { return _font != nullptr ? TTF_FontDescent(_font) : 0; }

int Font::GetH() { return _font != nullptr ? TTF_FontHeight(_font) : 0; }

int Font::LineSkip() { return _font != nullptr ? TTF_FontLineSkip(_font) : 0; }

bool Font::Monospaced() { return _font != nullptr && TTF_FontFaceIsFixedWidth(_font) != 0; }

void Font::SetStyle(int style) {
    if (style > 7 || style < 0) style = 0;
    if (_font != nullptr) TTF_SetFontStyle(_font, style);
}

bool Font::MeasureLine(const std::string& line, int& w, int& h) {
    w = 0;
    h = 0;
    if (_font == nullptr) return false;
    // Words and short lines, the common case, need no allocation.
    Uint16 small[256];
    std::vector<Uint16> large;
    Uint16* units = small;
    if (line.size() >= sizeof small / sizeof small[0]) {
        large.resize((line.size() < kMaxUnits ? line.size() : kMaxUnits) + 1);
        units = large.data();
    }
    Widen(line, units);
    if (TTF_SizeUNICODE(_font, units, &w, &h) != 0) {
        w = 0;
        h = 0;
    }
    return true;
}

Dimension Font::TextDim(std::string text) {
    if (_font == nullptr) return Dimension(0, 0);
    if (text.find('\n') == std::string::npos) {
        int w = 0, h = 0;
        MeasureLine(text, w, h);
        return Dimension(w, h);
    }
    int width = 0;
    int height = 0;
    ForEachLine(text, [&](const std::string& line) {
        int w = 0;
        int h = 0;
        MeasureLine(line, w, h);
        if (w > width) width = w;
        height += h;
    });
    return Dimension(width, height);
}

void Font::ParseStr(std::string text, std::vector<std::string>& lines, Dimension& size) {
    if (_font == nullptr) {
        size = Dimension(0, 0);
        return;
    }
    int width = 0;
    int lastHeight = 0;
    ForEachLine(text, [&](const std::string& line) {
        lines.push_back(line);
        int w = 0;
        MeasureLine(line, w, lastHeight);
        if (w > width) width = w;
    });
    // The height counts every entry of `lines`, which callers pass empty.
    const int height = LineSkip() * (static_cast<int>(lines.size()) - 1) + lastHeight;
    size = Dimension(width, height);
}

void Font::ParseStr(std::string text, std::vector<std::string>& lines) {
    Dimension size(0, 0);
    ParseStr(text, lines, size);
}
