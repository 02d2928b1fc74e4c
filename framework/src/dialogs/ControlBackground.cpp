#include "dialogs/ControlBackground.h"

#include "dialogs/CastMemberDialog.h"
#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "media/ImageResource.h"

#include <SDL.h>

ControlBackground::ControlBackground() : Control(CONTROL_BACKGROUND) {}

ControlBackground::~ControlBackground() { delete image; }

bool ControlBackground::Load(ConfigFile* cfg, const std::string& section) {
    Control::Load(cfg, section);
    tilecols = ReadInt(cfg, section, "tilecols", tilecols, 0, ConfigFile::kMaxSize);
    tilerows = ReadInt(cfg, section, "tilerows", tilerows, 0, ConfigFile::kMaxSize);
    const bool perpixel = ReadFlag(cfg, section, "perpixel", false);
    const std::string name = cfg->Value(section, "imgname", std::string()).Text();
    if (!name.empty()) {
        // A shared resource keeps its own cells: the tile counts do not cut it.
        image = Replace(image, cfg->SmartNewImage(section, "imgname", "", false, 1, 1));
    } else {
        Image* tiles = NewImage(cfg, nullptr, section, "img", perpixel, tilecols, tilerows);
        if (tiles == nullptr) tiles = NewImage(cfg, nullptr, section, "tileimage", perpixel, tilecols, tilerows);
        image = Replace(image, tiles);
    }
    Canvas* canvas = image != nullptr ? image->GetCanvas() : nullptr;
    if (canvas == nullptr) Report(DEBUG_INFO, "no tile image from \"imgname\", \"img\" or \"tileimage\"");
    // A sheet loaded for colour-key drawing takes its key when it is first drawn, so the
    // sheet's own mark counts as much as a key already on the surface.
    SDL_Surface* surface = canvas != nullptr ? canvas->GetSurface() : nullptr;
    ImageResource* sheet = image != nullptr ? image->GetImageResource() : nullptr;
    const bool keyed = surface != nullptr && ((surface->flags & SDL_SRCCOLORKEY) != 0 ||
                                              (sheet != nullptr && sheet->HasTransparency()));
    if (keyed)
        fillcolor = canvas->GetPixel(0, 0);
    else
        fillcolor = cfg->ValueAsColor(section, "fillcolor", Color(2, 5, 9, 255));
    dimalpha = ReadInt(cfg, section, "dimalpha", dimalpha, 0, ConfigFile::kMaxAlpha);
    shadow = cfg->ValueAsPosition(section, "shadow", shadow);
    shadowcol = cfg->ValueAsColor(section, "shadowcol", shadowcol);
    // -1: not given.
    fadetime = ReadInt(cfg, section, "fadetime", -1, -1, ConfigFile::kMaxTime);
    fadeintime = fadeouttime = fadetime;
    int v = ReadInt(cfg, section, "fadeintime", -1, -1, ConfigFile::kMaxTime);
    if (v != -1) fadeintime = v;
    if (fadeintime < 1) fadeintime = 1;
    v = ReadInt(cfg, section, "fadeouttime", -1, -1, ConfigFile::kMaxTime);
    if (v != -1) fadeouttime = v;
    if (fadeouttime < 1) fadeouttime = 1;
    fadetime = fadeintime;
    headerheight = ReadInt(cfg, section, "headerheight", headerheight, 0, ConfigFile::kMaxSize);
    footerheight = ReadInt(cfg, section, "footerheight", 0, 0, ConfigFile::kMaxSize);
    return image != nullptr;
}

void ControlBackground::AddTo(CastMemberDialog* dialog) {
    if (dialog == nullptr) return;
    if (image == nullptr) {
        Report(DEBUG_INFO, "a background without image is not used");
        return;
    }
    // The shadow rescales the dialog, and the game may delete it there.
    if (!CallOut([&] { dialog->SetDropShadow(shadow.x, shadow.y, shadowcol, 64); }, dialog)) return;
    dialog->SetFadeInTime(fadeintime);
    dialog->SetFadeOutTime(fadeouttime);
}

// The image shows one cell of its sheet: one tile.
int ControlBackground::GetH() { return image != nullptr ? image->GetH() : 0; }

int ControlBackground::GetW() { return image != nullptr ? image->GetW() : 0; }
