// Writes the demo's data folder at build time: the global configuration and strings table,
// the image index with its pictures, the demo's own configuration with a font and a sound.
// Nothing binary is kept in the repository; the pictures and the sound are drawn here.
//   tyvo_demo_data <data folder> <TrueType font to use as fonts/arial.ttf>
#include "../../framework/tests/media/ImageFixtures.h"

#include <sys/stat.h>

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
                    "[text]\r\ntitle=Tyvo Demo\r\nhint=Pictures from the image store, font and sound from the configuration. Escape ends.\r\n") &&
              Write(root + "/cfg/fonts.cfg",
                    "[font]\r\nname=fonts/arial.ttf\r\nsize=16\r\nsmallsize=12\r\ndialogsize=16\r\n"
                    "[registeredfonts]\r\ntitle=TitleFont\r\n[TitleFont]\r\nfont=fonts/arial.ttf\r\nfontsize=28\r\n") &&
              Write(root + "/cfg/images.cfg", "[images]\r\nball=img/ball.png,4,1,perpixel\r\ntile=img/tile.png,1,1,opaque\r\n") &&
              Write(root + "/cfg/demo.cfg",
                    "[title]\r\nfont=fonts/arial.ttf\r\nfontsize=<TITLESIZE>\r\ntext=(title)\r\n"
                    "[hint]\r\nfont=fonts/arial.ttf\r\nfontsize=14\r\ntext=(hint)\r\n"
                    "[sounds]\r\nbounce=sfx/bounce.wav,96\r\n");
    // Scrambled copies made by an earlier run would shadow the files just written.
    for (const char* stale : {"/img/ball.pnge", "/img/tile.pnge", "/cfg/globals.cfge", "/cfg/strings.cfge",
                              "/cfg/images.cfge", "/cfg/demo.cfge", "/cfg/fonts.cfge"})
        std::remove((root + stale).c_str());
    if (!ok || fontBytes.str().empty()) {
        std::fprintf(stderr, "tyvo_demo_data: could not write the data folder %s\n", root.c_str());
        return 1;
    }
    return 0;
}
