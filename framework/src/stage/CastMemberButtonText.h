// A button built from a configuration section: its four-cell image is loaded from the file
// the section names and the button's text is rendered into every cell, each cell with its
// own colour, offset, alpha and optional shadow.
//
// Keys of the section: id, text, pos, priority; img (4 x 1 cells), registeredfont, and per
// cell i (0..3) "textcol%d", "textoffset%d", "textalpha%d", "shadowcol%d",
// "shadowoffset%d", "shadowalpha%d".
#pragma once

#include "stage/CastMemberButton.h"

#include <string>

class ConfigFile;

class CastMemberButtonText : public CastMemberButton {
public:
    // config stays the caller's and must outlive the button.
    CastMemberButtonText(Cast* cast, ConfigFile* config, std::string section);
    ~CastMemberButtonText() override;

    int GetClassMemberType() override;
    // Reloads the image and renders text into its cells. An empty text, or a section that
    // names no registered font, leaves the cells without caption.
    virtual void SetText(std::string text);

    void Init();

protected:
    std::string _text;
    ConfigFile* _config = nullptr;
    std::string _section;
};
