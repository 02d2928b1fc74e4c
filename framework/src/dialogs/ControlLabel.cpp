/*
 * Holds a text with its font, colours and shadow, and measures it for itself and for the controls
 * derived from it. Load fills the fields in two layers, the theme's [controllabel] first and the
 * control's own section over it, and AddTo passes the result to the dialog. The font is owned here
 * and released through SafeFontDelete whenever another takes its place.
 */
#include "dialogs/ControlLabel.h"

#include "app/Framework.h"
#include "dialogs/CastMemberDialog.h"
#include "dialogs/DialogItem.h"
#include "foundation/ConfigFile.h"
#include "media/Font.h"

ControlLabel::ControlLabel() : ControlLabel(CONTROL_LABEL) {}

ControlLabel::ControlLabel(int kind) : Control(kind) {}

ControlLabel::~ControlLabel() { ConfigFile::SafeFontDelete(font); }

void ControlLabel::TakeFont(Font* fresh) {
    // Null keeps the present font, and the same pointer must not go on, or the font would be
    // deleted and then stored again.
    if (fresh == nullptr || fresh == font) return;
    ConfigFile::SafeFontDelete(font);
    font = fresh;
}

bool ControlLabel::Load(ConfigFile* cfg, const std::string& section) {
    Framework* app = Framework::GetApp();
    ConfigFile* theme = app != nullptr ? app->GetThemeConfig() : nullptr;
    // With a theme justify of 2, a section without that key ends with 2, and one that says 1 ends
    // with 1.
    if (theme != nullptr) {
        const std::string t = "controllabel";
        justify = ReadInt(theme, t, "justify", justify, 0, kMaxJustify);
        // Unlike in TakeFont, the old font goes whatever the theme returns; if that is null, only
        // the section's font can fill the field.
        ConfigFile::SafeFontDelete(font);
        font = theme->GetFont(t);
        col = theme->ValueAsColor(t, "col", col);
        shadowdepth = ReadInt(theme, t, "shadowdepth", shadowdepth, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate);
        shadowcol = theme->ValueAsColor(t, "shadowcol", shadowcol);
    }
    Control::Load(cfg, section);
    str = cfg->Value(section, "str", str).Text();
    dim = cfg->ValueAsSize(section, "dim", dim);
    justify = ReadInt(cfg, section, "justify", justify, 0, kMaxJustify);
    TakeFont(cfg->GetFont(section));
    col = cfg->ValueAsColor(section, "col", col);
    shadowdepth = ReadInt(cfg, section, "shadowdepth", shadowdepth, -ConfigFile::kMaxCoordinate, ConfigFile::kMaxCoordinate);
    shadowcol = cfg->ValueAsColor(section, "shadowcol", shadowcol);
    combine = ReadFlag(cfg, section, "combine", false);
    if (font == nullptr) Report(DEBUG_INFO, "no font from the section or the theme's [controllabel]");
    // Only a single blank counts as no text; an empty string still returns true.
    return str != " ";
}

void ControlLabel::AddTo(CastMemberDialog* dialog) {
    if (dialog == nullptr) return;
    if (!Added(dialog->AddText(" ", pos.x, pos.y, id, col, font, justify, dim.w))) return;
    item->SetShadowColor(shadowcol);
    item->SetShadowDepth(shadowdepth);
    item->SetText(str);
}

int ControlLabel::TextHeight(const std::string& text) { return font != nullptr ? font->TextDim(text).h : 0; }

int ControlLabel::TextWidth(const std::string& text) { return font != nullptr ? font->TextDim(text).w : 0; }

// Once there is an item its present text counts, which may differ from str.
int ControlLabel::ShownTextWidth() { return TextWidth(item != nullptr ? item->GetText() : str); }

int ControlLabel::GetH() { return TextHeight(str); }

int ControlLabel::GetW() { return ShownTextWidth(); }
