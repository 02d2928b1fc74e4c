// The texts of the shell's dialog layouts that tests of the running shell (and the game
// fuzz target) write for its dialogs. Header-only and free of the test framework: the fuzz
// targets, built without the test tree's libraries, include it too.
#pragma once

#include <string>

namespace tyvo::test {

// The sans font the layouts name, by the path a game would write in them.
inline const std::string kSansFont = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// A dialog's control "bg": the picture "bg.bmp" tiled at pos, with no header and no fades,
// so the dialog is up and clickable at once.
inline std::string BackgroundControl(const std::string& pos) {
    return "[bg]\ntype=background\nimg=bg.bmp\nheaderheight=0\nfadetime=0\nfadeintime=0\nfadeouttime=0\npos=" + pos +
           "\n";
}

// The play-as dialog at 100,100: its five buttons on "btn.bmp" apart from one another, the
// player list in the sans font, and its two texts; extra sections follow.
inline std::string PlayAsLayout(const std::string& extra = "") {
    return "[dialog]\ncontrols=ctl\ntext=0\npos=100,100\n[ctl]\na=bg\n" + BackgroundControl("100,100") +
           "[okbutton]\nimg=btn.bmp\npos=20,200\n[cancelbutton]\nimg=btn.bmp\npos=80,200\n"
           "[deletebutton]\nimg=btn.bmp\npos=140,200\n[upbutton]\nimg=btn.bmp\npos=250,20\n"
           "[downbutton]\nimg=btn.bmp\npos=250,150\n"
           "[playerlist]\npos=20,20\ndim=200,60\nfont=" + kSansFont +
           "\nfontsize=16\ntextcol=255,255,255\nhilightcol=0,0,128\nbackcol=0,0,0\n"
           "[text]\nwelcome=Welcome\nclickhere=Click here\n" + extra;
}

// The enter-name dialog at 150,150: OK (Return) and cancel (Escape), its texts, its
// inputs and its info line; the fonts left out where fonts is false.
inline std::string EnterNameLayout(const std::string& extra = "", bool fonts = true) {
    const std::string font = fonts ? "font=" + kSansFont + "\n" : "";
    return "[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=bg\nb=ok\nc=cancel\n" + BackgroundControl("150,150") +
           "[ok]\ntype=button\nimg=btn.bmp\npos=20,120\nenter=1\nid=1\n"
           "[cancel]\ntype=button\nimg=btn.bmp\npos=80,120\nesc=1\nid=2\nexitcode=2\n"
           "[bodytext]\nstr=Your name\npos=20,10\ndim=200,20\njustify=1\n" + font +
           "col=255,255,255\nshadowdepth=0\n"
           "[bodytextlocation]\nstr=From\npos=20,60\ndim=200,20\n" + font +
           "[textinput]\npos=20,40\ndim=200,24\nlimit=8\n" + font +
           "[textinputlocation]\npos=20,80\ndim=200,24\n" + font +
           "[info]\npos=20,100\nwidth=200\n" + font +
           "[text]\nenter1=Up to\nenter2=letters\ncannotbeempty=Empty!\nalreadyinuse=Taken!\n" + extra;
}

// The question without [deletetext2]; the buttons' own ids and exit codes play no part.
inline std::string DeleteNameLayout(bool labelFont = true) {
    return "[dialog]\ncontrols=ctl\ntext=0\n[ctl]\na=bg\n" + BackgroundControl("200,200") +
           "[bodytext]\ntype=textbox\nstr=Really?\nfont=" + kSansFont + "\npos=20,10\ndim=200,40\n"
           "[deletetext]\ntype=label\npos=20,60\ndim=200,20\n" + (labelFont ? "font=" + kSansFont + "\n" : "") +
           "[yesbutton]\ntype=button\nimg=btn.bmp\npos=20,100\nid=7\nexitcode=0\nenter=1\n"
           "[nobutton]\ntype=button\nimg=btn.bmp\npos=80,100\nid=8\nexitcode=0\nesc=1\n";
}

}  // namespace tyvo::test
