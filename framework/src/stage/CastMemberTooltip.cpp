#include "stage/CastMemberTooltip.h"

#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "media/Canvas.h"
#include "media/Font.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/TextSurface.h"

#include <algorithm>
#include <memory>

namespace {

const char* const kMissingText = "!!! YOU FORGET TO ADD TOOLTIP TEXT !!!";

// A line index must name a line. Reported as the check reads with the line list's own
// size, which a plain TYVO_ASSERT could only spell with a cast.
void CheckLineNumber(int lineNum, size_t lines, unsigned line) {
    if (lineNum < 0 || static_cast<size_t>(lineNum) >= lines)
        Debug::FailedAssertion(__FILE__, line, "lineNum >= 0 && lineNum < _textLines.size()");
}

int ConfigInt(ConfigFile* config, const char* section, const char* key, int defaultValue, int low, int high) {
    return config->ValueAsInt(section, key, defaultValue, low, high);
}

// Letter and line spacing beyond this only pushes the text out of any box.
const int kMaxSpacing = 1000;
// A help box larger than any screen is a broken layout; its picture is held to this.
const int kMaxBox = 4096;

}  // namespace

// ---- Construction -------------------------------------------------------------------

CastMemberTooltip::CastMemberTooltip() : CastMemberImage() {
    SetDefaults();
    SetName("CastMemberTooltip");
    Init();
}

CastMemberTooltip::CastMemberTooltip(Cast* cast, std::string file, int x, int y, int priority, ConfigFile* config)
    : CastMemberImage() {
    SetDefaults();
    SetName("CastMemberTooltip");
    CastMember::SetCast(cast);
    CastMember::Move(x, y, true);
    CastMember::SetPriority(priority, false);
    if (!file.empty()) {
        std::unique_ptr<ConfigFile> own(new ConfigFile(file, false, false, false, false));
        LoadFromConfig(own.get());
    } else {
        LoadFromConfig(config);
    }
    Init();
}

CastMemberTooltip::CastMemberTooltip(Cast* cast, std::string text, Font* font, Color& fontColour, int x, int y,
                                     int priority, int spacing, int spacingVert)
    : CastMemberImage() {
    SetDefaults();
    SetName("CastMemberTooltip");
    CastMember::SetCast(cast);
    CastMember::Move(x, y, true);
    CastMember::SetPriority(priority, false);
    _colorFont = fontColour;
    _colorBackground = Color(255, 255, 225, 255);
    _colorBorders = Color(0, 0, 0, 255);
    _font = font;
    _textLines.push_back(text);
    _spacing = spacing;
    _spacingVert = spacingVert;
    _fadeInTime = 250;
    _fadeOutTime = 250;
    _fadeAlphaMax = 255;
    _alignment = 0;
    // The configuration's margins: a text tooltip looks like a configured one.
    _marginLeft = _marginRight = _marginTop = _marginBottom = 5;
    _cursorOffsetX = 0;
    _cursorOffsetY = 0;
    Init();
}

CastMemberTooltip::~CastMemberTooltip() {
    ReleaseFont();
    // The image frees the sheet it was handed.
    _sheet = nullptr;
}

void CastMemberTooltip::SetDefaults() {
    _colorBackground = Color(0, 0, 0, 255);
    _colorBorders = Color(0, 0, 0, 255);
    _colorFont = Color(0, 0, 0, 255);
    _font = nullptr;
    _sheet = nullptr;
    _textLines.clear();
    _textSize = Dimension(0, 0);
    _boxW = _boxH = 0;
}

void CastMemberTooltip::ReleaseFont() {
    // A font found in the registry belongs to the registry, not to the tooltip.
    if (_font != nullptr) ConfigFile::SafeFontDelete(_font);
    _font = nullptr;
}

void CastMemberTooltip::Init() {
    if (_textLines.empty()) return;
    // Building, placing and fading the box are changes the game hears of (OnMove, OnAlpha),
    // and it may let go of the tooltip there.
    if (!CallOut([&] { CreateImage(); }, this)) return;
    if (!CallOut([&] { SetAlpha(0); }, this)) return;
    FadeIn(_fadeAlphaMax, static_cast<unsigned int>(std::max(0, _fadeInTime)), nullptr);
}

void CastMemberTooltip::LoadFromConfig(ConfigFile* config) {
    if (config == nullptr) {
        DebugOut("LoadFromConfig : NULL parameter.");
        TYVO_ASSERT(false);
    }
    _colorBackground = config->ValueAsColor("background", "backcolor", Color(255, 255, 225, 255));
    _colorBorders = config->ValueAsColor("background", "borderscolor", Color(0, 0, 0, 255));
    ReleaseFont();
    _font = config->GetFont("font");
    _colorFont = config->ValueAsColor("font", "fontcolor", Color(0, 0, 128, 255));
    _spacing = ConfigInt(config, "font", "spacing", 0, -kMaxSpacing, kMaxSpacing);
    _spacingVert = ConfigInt(config, "font", "spacingvert", 0, -kMaxSpacing, kMaxSpacing);
    _marginLeft = ConfigInt(config, "margins", "left", 5, 0, ConfigFile::kMaxSize);
    _marginRight = ConfigInt(config, "margins", "right", 5, 0, ConfigFile::kMaxSize);
    _marginTop = ConfigInt(config, "margins", "top", 5, 0, ConfigFile::kMaxSize);
    _marginBottom = ConfigInt(config, "margins", "bottom", 5, 0, ConfigFile::kMaxSize);
    _fadeInTime = ConfigInt(config, "appearance", "fadein", 250, 0, ConfigFile::kMaxTime);
    _fadeOutTime = ConfigInt(config, "appearance", "fadeout", 250, 0, ConfigFile::kMaxTime);
    _fadeAlphaMax = ConfigInt(config, "appearance", "fadealphamax", 255, 0, ConfigFile::kMaxAlpha);
    // 2 centres, 3 aligns right, any other code aligns left.
    _alignment = ConfigInt(config, "appearance", "alignment", 2, 0, 255);
    _cursorOffsetX = ConfigInt(config, "appearance", "cursoroffsetx", 5, -ConfigFile::kMaxCoordinate,
                               ConfigFile::kMaxCoordinate);
    _cursorOffsetY = ConfigInt(config, "appearance", "cursoroffsety", 5, -ConfigFile::kMaxCoordinate,
                               ConfigFile::kMaxCoordinate);
    _textLines.clear();
    // The key names mean nothing: only their order counts.
    for (const std::string& key : config->GetKeysInSection("bodytext"))
        _textLines.push_back(config->Value("bodytext", key, std::string(kMissingText)).Text());
}

int CastMemberTooltip::GetClassMemberType() { return CMT_TOOLTIP; }

void CastMemberTooltip::SetDropShadow(int dx, int dy, Color c, int alpha) {
    CastMember::SetDropShadow(dx, dy, c, alpha);
}

// ---- Rebuild --------------------------------------------------------------------------

int CastMemberTooltip::SpacedWidth(const std::string& line) {
    int w = _font->TextDim(line).w;
    if (!line.empty()) w += (static_cast<int>(line.size()) - 1) * _spacing;
    return w;
}

void CastMemberTooltip::CreateImage() {
    if (_textLines.empty()) return;
    // Without a font that opened nothing can be measured or drawn; the tooltip stays
    // without picture instead.
    if (_font == nullptr || _font->GetRawFont() == nullptr) {
        DebugVar2(DEBUG_INFO, "CreateImage : no usable font, the tooltip shows nothing.");
        return;
    }

    // Render every line once. An empty line (or one that renders to nothing) keeps its
    // place as a blank line of the font's height.
    std::vector<std::unique_ptr<TextSurface>> rendered;
    std::vector<int> heights;
    int widest = 0, sumHeights = 0;
    size_t longest = 0;
    for (size_t i = 0; i < _textLines.size(); ++i) {
        const std::string& line = _textLines[i];
        rendered.emplace_back(new TextSurface(line, _font, _colorFont, 255, _spacing));
        TextSurface* ts = rendered.back().get();
        const bool drawn = ts->GetSurface() != nullptr;
        const int w = drawn ? ts->GetW() : 0;
        const int h = drawn ? ts->GetH() : _font->GetH();
        heights.push_back(h);
        widest = std::max(widest, w);
        sumHeights += h;
        if (line.size() > _textLines[longest].size()) longest = i;
    }

    // Margins and spacing a game may set in code as well as in its file: summed wide, and
    // the box held to a size a picture can have.
    const long long lines = static_cast<long long>(_textLines.size());
    const long long wideW = static_cast<long long>(_marginLeft) + _marginRight + widest;
    const long long wideH =
        static_cast<long long>(_marginTop) + _marginBottom + sumHeights + (lines - 1) * _spacingVert;
    if (wideW > kMaxBox || wideH > kMaxBox)
        DebugVar2(DEBUG_INFO, "Tooltip \"%s\" would be %lld x %lld pixels; held to %d", _textLines[0].c_str(), wideW,
                  wideH, kMaxBox);
    int W = static_cast<int>(std::min<long long>(wideW, kMaxBox));
    int H = static_cast<int>(std::min<long long>(wideH, kMaxBox));
    if (W <= 0) W = 8;
    if (H <= 0) H = 8;

    // The sheet never gets narrower than the member already is.
    ImageResource* sheet = new ImageResource(1, 1, std::max(W, GetW()), H, nullptr, true);
    sheet->SetName("TextImage Resource: " + _textLines[0]);

    const std::string& longestLine = _textLines[longest];
    _textSize = _font->TextDim(longestLine);
    if (!longestLine.empty()) _textSize.w += (static_cast<int>(longestLine.size()) - 1) * _spacing;

    sheet->FillRect(Rectangle(0, 0, W, H), _colorBackground);
    sheet->DrawRect(Rectangle(0, 0, W, H), _colorBorders);

    int y = _marginTop;
    for (size_t i = 0; i < rendered.size(); ++i) {
        const std::string& line = _textLines[i];
        int x;
        if (_alignment == 2)
            x = (W - SpacedWidth(line)) / 2;
        else if (_alignment == 3)
            x = W - _font->TextDim(line).w - _marginRight;
        else
            x = _marginLeft;
        if (x < 0) x = 0;
        rendered[i]->Blit(sheet, x, y);
        y += heights[i] + _spacingVert;
    }
    rendered.clear();

    _sheet = sheet;
    _adoptImage = true;
    SetImageResource(sheet, 0, 0, false);
    if (_img != nullptr && _img->GetCanvas() != nullptr) _img->GetCanvas()->ClearColorKey();

    _boxW = W;
    _boxH = H;
    if (!CallOut([&] { Move(GetX() + _cursorOffsetX, GetY() + _cursorOffsetY - H, true); }, this)) return;
    Repaint();
    SetAlpha(GetAlpha());
}

// ---- Lines and look -------------------------------------------------------------------

void CastMemberTooltip::SetTextLine(std::string const& text, int lineNum) {
    CheckLineNumber(lineNum, _textLines.size(), __LINE__);
    _textLines[static_cast<size_t>(lineNum)] = text;
}

std::string CastMemberTooltip::GetTextLine(int lineNum) {
    CheckLineNumber(lineNum, _textLines.size(), __LINE__);
    return _textLines[static_cast<size_t>(lineNum)];
}

int CastMemberTooltip::GetTextLinesCount() { return static_cast<int>(_textLines.size()); }

void CastMemberTooltip::SetTextLinesCount(int newNum) {
    TYVO_ASSERT(newNum > 0);
    _textLines.resize(static_cast<size_t>(newNum));
}

void CastMemberTooltip::SetColorBackground(Color& c, bool rebuild) {
    _colorBackground = c;
    if (rebuild) CreateImage();
}

void CastMemberTooltip::SetColorBorders(Color& c, bool rebuild) {
    _colorBorders = c;
    if (rebuild) CreateImage();
}

void CastMemberTooltip::SetColorFont(Color& c, bool rebuild) {
    _colorFont = c;
    if (rebuild) CreateImage();
}

void CastMemberTooltip::SetSpacing(int spacing, bool rebuild) {
    if (spacing == _spacing) return;
    _spacing = spacing;
    if (rebuild) CreateImage();
}

void CastMemberTooltip::SetSpacingVert(int spacing, bool rebuild) {
    if (spacing == _spacingVert) return;
    _spacingVert = spacing;
    if (rebuild) CreateImage();
}

void CastMemberTooltip::SetFont(Font* font) {
    TYVO_ASSERT(font);
    if (font != _font) ReleaseFont();
    _font = font;
    // The member keeps the size of the rebuilt box: cutting it to the text height would
    // crop the margins, the outline and every line after the first.
    CreateImage();
}

void CastMemberTooltip::SetFadeInSpeed(int ms) { _fadeInTime = ms; }
void CastMemberTooltip::SetFadeOutSpeed(int ms) { _fadeOutTime = ms; }
void CastMemberTooltip::SetFadeAlphaMax(int alpha) { _fadeAlphaMax = alpha; }

Color CastMemberTooltip::GetColorBackground() { return _colorBackground; }
Color CastMemberTooltip::GetColorBorders() { return _colorBorders; }
Color CastMemberTooltip::GetColorFont() { return _colorFont; }
Font* CastMemberTooltip::GetFont() { return _font; }
int CastMemberTooltip::GetTextW() { return _textSize.w; }
int CastMemberTooltip::GetTextH() { return _textSize.h; }
int CastMemberTooltip::GetSpacing() { return _spacing; }
int CastMemberTooltip::GetSpacingVert() { return _spacingVert; }
int CastMemberTooltip::GetFadeOutSpeed() { return _fadeOutTime; }
int CastMemberTooltip::GetFadeInSpeed() { return _fadeInTime; }
int CastMemberTooltip::GetFadeAlphaMax() { return _fadeAlphaMax; }

void CastMemberTooltip::MoveWithOffsets(int x, int y) {
    Move(x + _cursorOffsetX, y + _cursorOffsetY - _boxH, true);
}
