// Writes the demo's data folder at build time: the global configuration and strings table,
// the image index with its pictures, the demo's own configuration with a font and a sound,
// and the shell's splash and main menu with their pictures.
// Nothing binary is kept in the repository; the pictures and the sound are drawn here.
//   tyvo_demo_data <data folder> <TrueType font to use as fonts/arial.ttf>
#include "../../framework/tests/media/ImageFixtures.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

uint32_t Argb(int a, int r, int g, int b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// Four 48x48 frames of a ball whose highlight turns around it; soft alpha at the rim.
std::string Ball() {
    const int side = 48, frames = 4, w = side * frames;
    std::vector<uint32_t> px(static_cast<size_t>(w * side), 0);
    for (int f = 0; f < frames; ++f) {
        double angle = f * 3.14159265 / 2;
        double hx = 24 + 9 * std::cos(angle), hy = 24 + 9 * std::sin(angle);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                double d = std::hypot(x + 0.5 - 24, y + 0.5 - 24);
                if (d > 22) continue;
                int alpha = d > 21 ? static_cast<int>(255 * (22 - d)) : 255;
                double light = 1.0 - std::hypot(x - hx, y - hy) / 40;
                int r = static_cast<int>(60 + 190 * light), g = static_cast<int>(40 + 120 * light);
                px[static_cast<size_t>(y * w + f * side + x)] = Argb(alpha, r, g, 40);
            }
    }
    return tyvo::test::MakePng(w, side, px, true);
}

// A 32x32 floor tile: two shades of blue in a checker of 16-pixel squares.
std::string Tile() {
    std::vector<uint32_t> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            px[static_cast<size_t>(y * 32 + x)] = ((x / 16 + y / 16) % 2) ? Argb(255, 24, 40, 80) : Argb(255, 30, 52, 100);
    return tyvo::test::MakePng(32, 32, px, false);
}

// An 800x600 opaque picture: a vertical blend from top to bottom colour with a soft disc
// of the accent colour at (cx, cy).
std::string Backdrop(uint32_t top, uint32_t bottom, uint32_t accent, int cx, int cy, int radius) {
    const int w = 800, h = 600;
    auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    std::vector<uint32_t> px(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        double t = static_cast<double>(y) / (h - 1);
        for (int x = 0; x < w; ++x) {
            double rgb[3];
            for (int k = 0; k < 3; ++k) {
                int shift = 16 - 8 * k;
                rgb[k] = channel(top, shift) * (1 - t) + channel(bottom, shift) * t;
                double d = std::hypot(x - cx, y - cy);
                if (d < radius) {
                    double a = d > radius - 2 ? (radius - d) / 2 : 1.0;
                    rgb[k] = rgb[k] * (1 - a) + channel(accent, shift) * a;
                }
            }
            px[static_cast<size_t>(y * w + x)] =
                Argb(255, static_cast<int>(rgb[0]), static_cast<int>(rgb[1]), static_cast<int>(rgb[2]));
        }
    }
    return tyvo::test::MakePng(w, h, px, false);
}

// A menu button: four 200x64 states side by side (normal, over, down, disabled), a
// rounded plate in the colour with a white mark drawn by mark(x, y) inside it.
template <class Mark>
std::string Button(int r, int g, int b, Mark mark) {
    const int fw = 200, h = 64, w = fw * 4;
    const double shade[4] = {1.0, 1.2, 0.8, 0.5};
    std::vector<uint32_t> px(static_cast<size_t>(w * h), 0);
    for (int f = 0; f < 4; ++f)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < fw; ++x) {
                // Corners of radius 16 are cut out.
                int qx = x < 16 ? 16 - x : (x >= fw - 16 ? x - (fw - 17) : 0);
                int qy = y < 16 ? 16 - y : (y >= h - 16 ? y - (h - 17) : 0);
                if (qx * qx + qy * qy > 16 * 16) continue;
                auto c = [&](int v) { return std::min(255, static_cast<int>(v * shade[f])); };
                uint32_t p = mark(x, y) ? Argb(255, c(255), c(255), c(255)) : Argb(255, c(r), c(g), c(b));
                px[static_cast<size_t>(y * w + f * fw + x)] = p;
            }
    return tyvo::test::MakePng(w, h, px, true);
}

// A 16x24 arrow pointer: black outline, white inside, clear around it.
std::string Arrow() {
    const int w = 16, h = 24;
    std::vector<uint32_t> px(static_cast<size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool inside = x <= y / 2 + 1 && y < 20;
            bool edge = x == 0 || x == y / 2 + 1 || y == 19;
            if (inside) px[static_cast<size_t>(y * w + x)] = edge ? Argb(255, 0, 0, 0) : Argb(255, 255, 255, 255);
        }
    return tyvo::test::MakePng(w, h, px, true);
}

// A short falling blip, 16-bit stereo at 22050 Hz.
std::string Blip() {
    const int rate = 22050, frames = rate / 10;
    std::string pcm;
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        double v = std::sin(2 * 3.14159265 * (880 - 3000 * t) * t) * (1.0 - static_cast<double>(i) / frames);
        auto s = static_cast<int16_t>(v * 12000);
        for (int c = 0; c < 2; ++c) {
            pcm.push_back(static_cast<char>(s & 0xFF));
            pcm.push_back(static_cast<char>((s >> 8) & 0xFF));
        }
    }
    auto le32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [](std::string& s, uint16_t v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>(v >> 8));
    };
    std::string w = "RIFF";
    le32(w, static_cast<uint32_t>(36 + pcm.size()));
    w += "WAVEfmt ";
    le32(w, 16);
    le16(w, 1);
    le16(w, 2);
    le32(w, rate);
    le32(w, rate * 4);
    le16(w, 4);
    le16(w, 16);
    w += "data";
    le32(w, static_cast<uint32_t>(pcm.size()));
    return w + pcm;
}

// What the shell reads: the splash (its picture and the three pointers), the main menu
// (background, one start button, the quit button; the other buttons it always makes are
// left without pictures), the theme's label font and the dialog layouts.
bool WriteShell(const std::string& root) {
    auto play = [](int x, int y) {  // a triangle pointing right
        int dy = y - 32;
        return x >= 84 && x < 124 && std::abs(dy) * 2 < 124 - x;
    };
    auto cross = [](int x, int y) {
        int dx = x - 100, dy = y - 32;
        return std::abs(dx) < 18 && std::abs(dy) < 18 && (std::abs(dx - dy) < 4 || std::abs(dx + dy) < 4);
    };
    return Write(root + "/img/splash.png", Backdrop(Argb(255, 10, 10, 40), Argb(255, 90, 40, 120),
                                                    Argb(255, 240, 150, 40), 400, 300, 140)) &&
           Write(root + "/img/menu.png", Backdrop(Argb(255, 20, 60, 40), Argb(255, 10, 20, 30),
                                                  Argb(255, 60, 120, 90), 620, 160, 90)) &&
           Write(root + "/img/start.png", Button(40, 150, 60, play)) &&
           Write(root + "/img/quit.png", Button(170, 40, 40, cross)) && Write(root + "/img/arrow.png", Arrow()) &&
           Write(root + "/cfg/skin.cfg",
                 "[theme]\r\n[controllabel]\r\nfont=fonts/arial.ttf\r\nfontsize=14\r\ncol=255,255,255\r\n") &&
           // The layouts of the shell's dialogs, read with the menu; the demo opens none of
           // them, so they hold no more than their buttons' pictures.
           Write(root + "/cfg/dentername.cfg", "[text]\r\n") && Write(root + "/cfg/doptions.cfg", "[text]\r\n") &&
           Write(root + "/cfg/dplayas.cfg", "[text]\r\n") && Write(root + "/cfg/dtellfriend.cfg", "[text]\r\n") &&
           Write(root + "/cfg/ddelname.cfg", "[yesbutton]\r\nimg=img/start.png\r\n[nobutton]\r\nimg=img/quit.png\r\n") &&
           Write(root + "/cfg/drules.cfg",
                 "[donebutton]\r\nimg=img/start.png\r\n[nextbutton]\r\nimg=img/start.png\r\n"
                 "[prevbutton]\r\nimg=img/quit.png\r\n") &&
           Write(root + "/cfg/dhighdetail.cfg", "[okbutton]\r\nimg=img/start.png\r\n") &&
           Write(root + "/cfg/splash.cfg",
                 "[background]\r\nimg=img/splash.png\r\nfadetime=300\r\ncursorsuseperpixelalpha=1\r\n"
                 "[arrowcursor]\r\nimg=img/arrow.png\r\nframes=1\r\n"
                 "[handcursor]\r\nimg=img/arrow.png\r\nframes=1\r\n"
                 "[waitcursor]\r\nimg=img/arrow.png\r\nframes=1\r\n") &&
           Write(root + "/cfg/menu.cfg",
                 "[background]\r\nimg=img/menu.png\r\nfadetime=300\r\nvolumesound=\r\nnumstartbuttons=1\r\n"
                 "[welcome]\r\nwidth=1\r\njustify=1\r\npri=1\r\n"
                 "[startbutton1]\r\nimg=img/start.png\r\nimgperpixel=1\r\npos=300,260\r\nshadow=4,4\r\npri=2\r\n"
                 "[quitbutton]\r\nimg=img/quit.png\r\nimgperpixel=1\r\npos=300,360\r\nshadow=4,4\r\npri=2\r\nalpha=255\r\n"
                 "[playerbutton]\r\npri=1\r\nalpha=255\r\n[optionsbutton]\r\npri=1\r\nalpha=255\r\n"
                 "[rulesbutton]\r\npri=1\r\nalpha=255\r\n"
                 "[animations]\r\nnum=0\r\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <data folder> <font file>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    for (const char* sub : {"", "/cfg", "/img", "/sfx", "/fonts"}) mkdir((root + sub).c_str(), 0755);
    std::ifstream font(argv[2], std::ios::binary);
    std::stringstream fontBytes;
    fontBytes << font.rdbuf();

    bool ok = Write(root + "/fonts/arial.ttf", fontBytes.str()) && Write(root + "/img/ball.png", Ball()) &&
              Write(root + "/img/tile.png", Tile()) && Write(root + "/sfx/bounce.wav", Blip()) &&
              Write(root + "/cfg/globals.cfg", "[globals]\r\n[Defines]\r\nTITLESIZE=28\r\n") &&
              Write(root + "/cfg/strings.cfg",
                    "[text]\r\ntitle=Tyvo Demo\r\nhint=Pictures from the image store, font and sound from the configuration. Escape returns to the menu.\r\n") &&
              Write(root + "/cfg/fonts.cfg",
                    "[font]\r\nname=fonts/arial.ttf\r\nsize=16\r\nsmallsize=12\r\ndialogsize=16\r\n"
                    "[registeredfonts]\r\ntitle=TitleFont\r\n[TitleFont]\r\nfont=fonts/arial.ttf\r\nfontsize=28\r\n") &&
              Write(root + "/cfg/images.cfg", "[images]\r\nball=img/ball.png,4,1,perpixel\r\ntile=img/tile.png,1,1,opaque\r\n") &&
              Write(root + "/cfg/demo.cfg",
                    "[title]\r\nfont=fonts/arial.ttf\r\nfontsize=<TITLESIZE>\r\ntext=(title)\r\n"
                    "[hint]\r\nfont=fonts/arial.ttf\r\nfontsize=14\r\ntext=(hint)\r\n"
                    "[sounds]\r\nbounce=sfx/bounce.wav,96\r\nAU_DIALOG_SELECT=sfx/bounce.wav,64\r\n") &&
              WriteShell(root);
    // Scrambled copies made by an earlier run would shadow the files just written.
    for (const char* stale : {"/img/ball.pnge", "/img/tile.pnge", "/cfg/globals.cfge", "/cfg/strings.cfge",
                              "/cfg/images.cfge", "/cfg/demo.cfge", "/cfg/fonts.cfge",
                              "/img/splash.pnge", "/img/menu.pnge", "/img/start.pnge", "/img/quit.pnge",
                              "/img/arrow.pnge", "/cfg/splash.cfge", "/cfg/menu.cfge", "/cfg/skin.cfge",
                              "/cfg/dentername.cfge", "/cfg/doptions.cfge", "/cfg/dplayas.cfge",
                              "/cfg/dtellfriend.cfge", "/cfg/ddelname.cfge", "/cfg/drules.cfge",
                              "/cfg/dhighdetail.cfge"})
        std::remove((root + stale).c_str());
    if (!ok || fontBytes.str().empty()) {
        std::fprintf(stderr, "tyvo_demo_data: could not write the data folder %s\n", root.c_str());
        return 1;
    }
    return 0;
}
