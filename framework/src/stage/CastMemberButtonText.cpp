#include "stage/CastMemberButtonText.h"

#include "foundation/Color.h"
#include "foundation/ConfigFile.h"
#include "foundation/FrPoint.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/TextSurface.h"

#include <climits>
#include <cstdio>

namespace {

// Drawing order among a screen's members; room for any layering a game needs.
const int kMaxPriority = 1000000;

std::string Numbered(const char* format, int i) {
    char key[32];
    std::snprintf(key, sizeof key, format, i);
    return key;
}

}  // namespace

CastMemberButtonText::CastMemberButtonText(Cast* cast, ConfigFile* config, std::string section)
    : CastMemberButton() {
    Init();
    SetCast(cast);
    _config = config;
    _section = section;
    if (_config == nullptr) {
        DebugVar2(DEBUG_INFO, "CastMemberButtonText without configuration for section %s", section.c_str());
        return;
    }
    // An id is only compared, so any whole number will do; a priority orders the drawing.
    SetID(_config->ValueAsInt(section, "id", 0, INT_MIN, INT_MAX));
    SetText(static_cast<std::string>(_config->Value(section, "text", std::string())));
    const FrPoint pos = _config->ValueAsPosition(section, "pos", FrPoint(0, 0));
    Move(pos.x, pos.y, true);
    SetPriority(_config->ValueAsInt(section, "priority", 0, -kMaxPriority, kMaxPriority), false);
}

CastMemberButtonText::~CastMemberButtonText() {
    // The image views the sheet this button built: it goes first, then the sheet, once;
    // the button part must not reach the freed sheet afterwards.
    DeleteImage();
    delete _sheet;
    _sheet = nullptr;
}

void CastMemberButtonText::Init() {
    _sheet = nullptr;
    _text.clear();
}

int CastMemberButtonText::GetClassMemberType() { return CMT_BUTTON_TEXT; }

void CastMemberButtonText::SetText(std::string text) {
    if (_config == nullptr) return;
    const std::string file = _config->Value(_section, "img", std::string());
    ImageResource* sheet = new ImageResource(file, 4, 1, nullptr, true, false);
    {
        Image cell(sheet, 0, 0, false, false);
        SetImage(&cell);
    }
    // Freed only now that the sprite's image no longer views it.
    delete _sheet;
    _sheet = sheet;
    UseTransparency(true);

    _text = text;
    if (text.empty()) return;

    const std::string fontName = _config->Value(_section, "registeredfont", std::string());
    Font* font = ConfigFile::GetRegisteredFont(fontName);
    if (font == nullptr) {
        DebugVar2(DEBUG_INFO, "CastMemberButtonText %s: no registered font \"%s\"; the caption is left out",
                  _section.c_str(), fontName.c_str());
        return;
    }
    // A sheet whose file did not load has no pixels to write the caption into.
    if (!sheet->IsValid()) return;
    const int W = GetW(), H = GetH();
    for (int i = 0; i < 4; ++i) {
        Color textColour = _config->ValueAsColor(_section, Numbered("textcol%d", i), Color(255, 255, 255, 255));
        const FrPoint textOffset = _config->ValueAsPosition(_section, Numbered("textoffset%d", i), FrPoint(0, 0));
        const int textAlpha = _config->ValueAsInt(_section, Numbered("textalpha%d", i), 255, 0, ConfigFile::kMaxAlpha);
        Color shadowColour = _config->ValueAsColor(_section, Numbered("shadowcol%d", i), Color(0, 0, 0, 255));
        const FrPoint shadowOffset = _config->ValueAsPosition(_section, Numbered("shadowoffset%d", i), FrPoint(0, 0));
        const int shadowAlpha =
            _config->ValueAsInt(_section, Numbered("shadowalpha%d", i), 255, 0, ConfigFile::kMaxAlpha);

        const int cx = i * W + W / 2 + textOffset.x;
        const int cy = H / 2 + textOffset.y;
        if (shadowOffset.x != 0 || shadowOffset.y != 0) {
            TextSurface shadow(text, font, shadowColour, shadowAlpha, 0);
            shadow.Blit(sheet, cx - shadow.GetW() / 2 + shadowOffset.x, cy - shadow.GetH() / 2 + shadowOffset.y);
        }
        TextSurface face(text, font, textColour, textAlpha, 0);
        face.Blit(sheet, cx - face.GetW() / 2, cy - face.GetH() / 2);
    }
    SetFrame(0, 0);
}
