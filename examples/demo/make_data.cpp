// Writes the demo's data folder at build time: the global configuration and strings table,
// the image index with its pictures, the game's own configuration with its fonts and
// sounds, the animation script of the game screen, and the shell's splash, main menu and
// dialog layouts with their pictures. Nothing binary is kept in the repository: every
// picture is drawn here (the words on dialog buttons with the TrueType font given), every
// sound synthesised.
//   tyvo_demo_data <data folder> <TrueType font to use as fonts/arial.ttf>
#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979;

// Binary mode matters: it keeps the "\r\n" of the configurations and the picture bytes as they
// are. An open that failed leaves the stream in a failed state that the write does not clear, so
// the one test at the end reports both.
bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Packs as 0xAARRGGBB. Each channel is held to 0..255 first; without that a value of 300 in green
// would carry a bit over into red.
uint32_t Argb(int a, int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}
// Takes one channel out again: shift 24 is alpha, 16 red, 8 green, 0 blue.
int Ch(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// A PNG of the ARGB pixels; with alpha, colour type 6 (RGBA), else 2 (RGB). The image data
// goes into stored (uncompressed) deflate blocks, so no compression library is needed.
uint32_t Crc32(const std::string& bytes) {
    // The CRC-32 that PNG chunks carry, worked bit by bit with no table. The register starts as
    // all ones and is inverted at the end; both are part of the definition, and a reader rejects
    // the chunk without them.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        // 0 - (c & 1) is all ones when the lowest bit is set and 0 otherwise, so the polynomial is
        // mixed in only when a one is shifted out.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// PNG stores its numbers with the highest byte first, unlike the WAV header, which has its own
// little-endian helpers in Wav.
void PutBE32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

// The length counts the data alone, while the CRC covers the type and the data. IEND with no data
// therefore has length 0 but still a CRC over its four letters. The type must be exactly four
// characters long, as four bytes are always taken from it.
void PngChunk(std::string& out, const char* type, const std::string& data) {
    PutBE32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    PutBE32(out, Crc32(body));
}

// The pixels must number w * h, row after row from the top. The steps are: lay out the raw rows,
// wrap them as a zlib stream, then write the signature and the three chunks IHDR, IDAT and IEND in
// that order.
std::string MakePng(int w, int h, const std::vector<uint32_t>& argb, bool alpha) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back('\0');  // filter: none
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y * w + x)];
            raw.push_back(static_cast<char>((p >> 16) & 0xFF));
            raw.push_back(static_cast<char>((p >> 8) & 0xFF));
            raw.push_back(static_cast<char>(p & 0xFF));
            if (alpha) raw.push_back(static_cast<char>((p >> 24) & 0xFF));
        }
    }
    // The two bytes of the zlib header: deflate with a 32K window, and check bits that make the
    // pair a multiple of 31 (0x7801 = 30721 = 31 * 991).
    std::string z = "\x78\x01";
    size_t pos = 0;
    // A stored block holds at most 65535 bytes because its length field has 16 bits. An opaque
    // 800x600 picture has 600 * (1 + 800 * 3) = 1440600 raw bytes and so takes 22 blocks: 21 full
    // ones and one of 64365. The test stands at the end so that empty data would still get its one
    // final block.
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        // The lowest bit marks the last block and the next two, both 0, say "stored". The rest of
        // the byte is padding, so the whole byte is simply 1 or 0.
        z.push_back(pos + n == raw.size() ? '\x01' : '\x00');
        // The length goes in low byte first, followed by its complement, which a reader compares
        // with it. For a full block that is FF FF 00 00.
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32, the checksum that closes a zlib stream. It runs over the raw bytes, not over the
    // blocks with their headers. Taking the remainder at each step keeps both sums below 65536, so
    // they fit the two halves of one 32-bit number.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(z, (b << 16) | a);

    std::string ihdr;
    PutBE32(ihdr, static_cast<uint32_t>(w));
    PutBE32(ihdr, static_cast<uint32_t>(h));
    // Eight bits for each channel, then the colour type, which has to agree with whether the rows
    // above were given alpha bytes.
    ihdr.push_back('\x08');
    ihdr.push_back(alpha ? '\x06' : '\x02');
    // Compression, filter and interlace methods, all 0. The length is given because a string made
    // from the literal alone would end at its first zero byte and leave the header three bytes
    // short.
    ihdr += std::string("\0\0\0", 3);
    std::string png = "\x89PNG\r\n\x1a\n";
    PngChunk(png, "IHDR", ihdr);
    PngChunk(png, "IDAT", z);
    PngChunk(png, "IEND", std::string());
    return png;
}

// A picture in memory, ARGB, drawn on with a few shapes.
struct Picture {
    int w, h;
    // Row after row, 0xAARRGGBB, with colours not multiplied by their alpha. Blend and MakePng
    // both count on that form.
    std::vector<uint32_t> px;
    Picture(int width, int height, uint32_t fill = 0) : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}

    // Source-over with the colour's alpha scaled by cover (0..1).
    void Blend(int x, int y, uint32_t c, double cover = 1.0) {
        // Pixels outside the picture are dropped here, so shapes and pasted pictures may hang over
        // an edge; the cards at the foot of the menu do.
        if (x < 0 || y < 0 || x >= w || y >= h || cover <= 0) return;
        uint32_t& d = px[static_cast<size_t>(y * w + x)];
        const double a = Ch(c, 24) / 255.0 * std::min(cover, 1.0);
        const double da = Ch(d, 24) / 255.0;
        const double oa = a + da * (1 - a);
        // Both the colour and the pixel beneath are fully clear: there is nothing to mix, and the
        // division below would be by zero.
        if (oa <= 0) return;
        // Dividing by the resulting alpha gives the colour back at full strength. White at cover
        // 0.5 over a clear pixel gives a = 0.5 and oa = 0.5, so each channel is 255 * 0.5 / 0.5 =
        // 255 with alpha 128: a soft white edge rather than a grey one. Adding 0.5 rounds to the
        // nearest value.
        auto mix = [&](int shift) {
            return static_cast<int>((Ch(c, shift) * a + Ch(d, shift) * da * (1 - a)) / oa + 0.5);
        };
        d = Argb(static_cast<int>(oa * 255 + 0.5), mix(16), mix(8), mix(0));
    }
    // Fills where inside(x, y) gives a signed distance (negative inside), softened at the edge.
    void Shape(uint32_t c, const std::function<double(double, double)>& distance, int x0 = 0, int y0 = 0, int x1 = -1,
               int y1 = -1) {
        // The default of -1 stands for the picture's own right and bottom edge. Without bounds a
        // shape visits every pixel of the picture, however small it is.
        if (x1 < 0) x1 = w;
        if (y1 < 0) y1 = h;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // The distance is measured at the middle of the pixel, hence the added halves.
                const double d = distance(x + 0.5, y + 0.5);
                // Turns distance into cover over a band one pixel wide: -0.5 or less is full, 0
                // (the edge through the middle) is half, 0.2 gives 0.3, and 0.5 or more leaves the
                // pixel alone. Blend caps what goes over 1.
                if (d < 0.5) Blend(x, y, c, 0.5 - d);
            }
    }
    // Only the square around the disc is visited, with two pixels to spare so that the softened
    // edge is not cut off.
    void Disc(double cx, double cy, double r, uint32_t c) {
        Shape(c, [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; },
              std::max(0, int(cx - r - 2)), std::max(0, int(cy - r - 2)), std::min(w, int(cx + r + 2)),
              std::min(h, int(cy + r + 2)));
    }
    // A rectangle with round corners of radius r.
    void RoundRect(double x0, double y0, double x1, double y1, double r, uint32_t c) {
        Shape(c, [=](double x, double y) {
            // qx and qy say how far the point lies beyond the inner rectangle, the one drawn in by
            // r on each side. Only near a corner are both above 0, and there the distance is taken
            // from the corner's circle; elsewhere the straight sides decide. In a 48x48 panel with
            // r = 14 the point (2.5, 2.5) has qx = qy = 11.5, so the distance is about 16.3 - 14 =
            // 2.3 and the pixel stays clear.
            const double qx = std::max(std::max(x0 + r - x, x - (x1 - r)), 0.0);
            const double qy = std::max(std::max(y0 + r - y, y - (y1 - r)), 0.0);
            const double outside = std::hypot(qx, qy) - r;
            const double inside = std::max(std::max(x0 - x, x - x1), std::max(y0 - y, y - y1));
            return qx > 0 && qy > 0 ? outside : std::max(inside, outside);
        });
    }
    // A filled polygon (even-odd), points around it in order.
    void Polygon(const std::vector<std::pair<double, double>>& p, uint32_t c) {
        // Two answers are gathered in one walk round the edges: whether the point is inside, and
        // how far the nearest edge is. Together they make the signed distance Shape expects.
        Shape(c, [&](double x, double y) {
            bool in = false;
            double best = 1e9;
            // j trails i by one and starts at the last point, so the closing edge is included and
            // the list need not repeat its first point.
            for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                const auto [xi, yi] = p[i];
                const auto [xj, yj] = p[j];
                // Each crossing of a ray to the right flips the state. One end is compared with >
                // and the other with its opposite, so a corner shared by two edges is not counted
                // twice, and a level edge fails the first test before its zero height can be
                // divided by.
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
                const double dx = xj - xi, dy = yj - yi;
                // The place on the edge nearest to the point, as a fraction of its length. Held to
                // 0..1 so that beyond an end the distance is taken to the corner and not to the
                // endless line.
                const double t = std::clamp(((x - xi) * dx + (y - yi) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                best = std::min(best, std::hypot(x - xi - t * dx, y - yi - t * dy));
            }
            return in ? -best : best;
        });
    }
    // Another picture's pixels laid over this one at (x, y).
    void Paste(const Picture& o, int x, int y) {
        // Goes through Blend, so clear pixels of the other picture, such as the outside of a
        // card's round corners, leave this one visible.
        for (int j = 0; j < o.h; ++j)
            for (int i = 0; i < o.w; ++i) Blend(x + i, y + j, o.px[static_cast<size_t>(j * o.w + i)]);
    }
    // Without alpha the channel is dropped, not blended against anything, so that form suits only
    // pictures that are opaque throughout, as the backdrops are.
    std::string Png(bool alpha = true) const { return MakePng(w, h, px, alpha); }
};

// Opened by main before any picture is made and closed after the files are written. While it is
// null Words draws nothing, and the plates come out without their text.
TTF_Font* g_font = nullptr;

// Text in the colour, centred on (cx, cy) of the picture.
void Words(Picture& p, const std::string& text, double cx, double cy, uint32_t colour) {
    TTF_Font* font = g_font;
    if (font == nullptr) return;
    TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    // Only the alpha of the rendered text is used, as cover; the colour that shows is the
    // caller's.
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (s == nullptr) return;
    SDL_LockSurface(s);
    const int x0 = static_cast<int>(cx - s->w / 2.0), y0 = static_cast<int>(cy - s->h / 2.0);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // The pitch is in bytes and the blended surface has 32-bit pixels, so a row is pitch /
            // 4 pixels long, which may be more than the width.
            const Uint32 v = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
            Uint8 r, g, b, a;
            SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
            if (a > 0) p.Blend(x0 + x, y0 + y, colour, a / 255.0);
        }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

// An 800x600 opaque backdrop: a vertical blend with soft light from the top centre.
Picture Backdrop(uint32_t top, uint32_t bottom) {
    Picture p(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // Runs from 0 in the top row to exactly 1 in the last, row 599.
            const double t = y / 599.0;
            // The light is strongest at (400, 80), where it adds 35 percent, and falls evenly to
            // nothing 600 pixels away.
            const double glow = std::max(0.0, 1.0 - std::hypot(x - 400.0, y - 80.0) / 600.0) * 0.35;
            // For the splash at (400, 80), t is 80 / 599 = 0.134; blue goes from 40 to 120, so it
            // is 50.7 there, and the light lifts it to 68.
            auto c = [&](int shift) { return static_cast<int>((Ch(top, shift) * (1 - t) + Ch(bottom, shift) * t) * (1 + glow)); };
            p.px[static_cast<size_t>(y * 800 + x)] = Argb(255, c(16), c(8), c(0));
        }
    return p;
}

// ---- Cards ------------------------------------------------------------------------------

const int kCardW = 96, kCardH = 120;
// Several places have to follow this number: the colours and cases in Symbol (a further face would
// fall to the moon), the 9 columns given for cards.png in images.cfg, which is the faces plus the
// back, and the text of the rules, which speaks of eight pairs.
const int kFaces = 8;

// The card's plate: white with a thin border and round corners.
void CardPlate(Picture& p, int x0, uint32_t face, uint32_t border) {
    // The border is a full plate, and the face is laid over it three pixels further in, so the
    // order of the two calls makes the rim.
    p.RoundRect(x0 + 1, 1, x0 + kCardW - 1, kCardH - 1, 10, border);
    p.RoundRect(x0 + 4, 4, x0 + kCardW - 4, kCardH - 4, 8, face);
}

// The symbol of face i (0..7) centred at (cx, cy).
void Symbol(Picture& p, int i, double cx, double cy) {
    // Indexed by the face number, which must be 0..7.
    const uint32_t colours[kFaces] = {Argb(255, 220, 50, 50),  Argb(255, 40, 110, 220), Argb(255, 40, 170, 70),
                                      Argb(255, 240, 170, 20), Argb(255, 150, 60, 200), Argb(255, 20, 170, 180),
                                      Argb(255, 230, 100, 160), Argb(255, 90, 90, 100)};
    const uint32_t c = colours[i];
    const double r = 28;
    std::vector<std::pair<double, double>> pts;
    switch (i) {
        case 0:  // heart: two discs and a point
            // The discs and the triangle overlap on purpose, so that no seam shows between their
            // softened edges.
            p.Disc(cx - 13, cy - 8, 15, c);
            p.Disc(cx + 13, cy - 8, 15, c);
            p.Polygon({{cx - 27, cy - 2}, {cx + 27, cy - 2}, {cx, cy + 28}}, c);
            break;
        case 1:  // diamond
            p.Polygon({{cx, cy - r - 4}, {cx + r - 4, cy}, {cx, cy + r + 4}, {cx - r + 4, cy}}, c);
            break;
        case 2:  // triangle
            p.Polygon({{cx, cy - r}, {cx + r, cy + r * 0.8}, {cx - r, cy + r * 0.8}}, c);
            break;
        case 3:  // star of five points
            for (int k = 0; k < 10; ++k) {
                // Starts at -90 degrees, which is straight up as y grows downwards, and goes round
                // in steps of 36 degrees. Even points lie 30 from the centre and odd ones 12.6,
                // which gives five tips and five notches.
                const double a = -kPi / 2 + k * kPi / 5, rr = k % 2 ? r * 0.45 : r + 2;
                pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
            }
            p.Polygon(pts, c);
            break;
        case 4:  // ring
            p.Disc(cx, cy, r, c);
            // The hole is painted in the white of the card's face, not cut out, so the symbol only
            // looks right on a white plate. The moon below works the same way.
            p.Disc(cx, cy, r - 10, Argb(255, 255, 255, 255));
            break;
        case 5:  // square
            p.RoundRect(cx - r + 4, cy - r + 4, cx + r - 4, cy + r - 4, 4, c);
            break;
        case 6:  // cross
            p.RoundRect(cx - 8, cy - r, cx + 8, cy + r, 3, c);
            p.RoundRect(cx - r, cy - 8, cx + r, cy + 8, 3, c);
            break;
        default:  // moon
            p.Disc(cx, cy, r, c);
            // The white disc reaches 36 to the right of the centre and 32 above it. That stays
            // within the card's face, which ends 44 to the side and 56 above, so the border is not
            // painted over.
            p.Disc(cx + 12, cy - 8, r - 4, Argb(255, 255, 255, 255));
            break;
    }
}

// The card sheet: column 0 the back, columns 1..8 the faces.
Picture Cards() {
    // One row of nine cards, 864x120. MenuBackdrop copies single columns out of it.
    Picture p(kCardW * (kFaces + 1), kCardH);
    CardPlate(p, 0, Argb(255, 40, 70, 160), Argb(255, 250, 250, 250));
    // The back: a lattice of small diamonds.
    for (int y = 12; y < kCardH - 12; y += 12)
        for (int x = 12; x < kCardW - 12; x += 12) {
            // Every other row is shifted by half a step: y = 12 is row 1 and starts at 18, y = 24
            // is row 2 and starts at 12.
            const double cx = x + ((y / 12) % 2 ? 6 : 0), cy = y;
            if (cx > kCardW - 12) continue;
            p.Polygon({{cx, cy - 4}, {cx + 4, cy}, {cx, cy + 4}, {cx - 4, cy}}, Argb(255, 90, 130, 220));
        }
    for (int i = 0; i < kFaces; ++i) {
        // Column 0 is taken by the back, so face i sits in column i + 1.
        const int x0 = kCardW * (i + 1);
        CardPlate(p, x0, Argb(255, 255, 255, 255), Argb(255, 60, 60, 60));
        Symbol(p, i, x0 + kCardW / 2.0, kCardH / 2.0);
    }
    return p;
}

// ---- Buttons ----------------------------------------------------------------------------

// A plate button: four looks side by side (normal, pressed, over, disabled, as the stage's
// buttons step through them), each a rounded plate in the colour with the words on it.
Picture Plate(int fw, int h, uint32_t colour, const std::string& words) {
    // fw is the width of one look; the picture is four times as wide. Whoever reads it has to
    // split it in four, as images.cfg says for the game button.
    Picture p(fw * 4, h);
    // Factors on the plate's colour, in the order of the looks. A red of 150 becomes 150, 112, 180
    // and 75.
    const double shade[4] = {1.0, 0.75, 1.2, 0.5};
    for (int f = 0; f < 4; ++f) {
        auto s = [&](int v) { return static_cast<int>(v * shade[f]); };
        const uint32_t c = Argb(255, s(Ch(colour, 16)), s(Ch(colour, 8)), s(Ch(colour, 0)));
        // The pressed look moves the top of the plate and its words down by two pixels, while the
        // bottom edge stays where it is.
        const int dy = f == 1 ? 2 : 0;
        // The dark rim, two pixels in from the edge of its look. The bounds keep the drawing in
        // its own quarter, and the coloured plate goes on top, another two pixels in.
        p.Shape(Argb(255, 20, 20, 20), [&](double x, double y) {
            const double qx = std::max(std::max(f * fw + 2.0 + 10 - x, x - (f * fw + fw - 2.0 - 10)), 0.0);
            const double qy = std::max(std::max(2.0 + 10 - y, y - (h - 2.0 - 10)), 0.0);
            return std::hypot(qx, qy) - 10;
        }, f * fw, 0, f * fw + fw, h);
        p.Shape(c, [&](double x, double y) {
            const double qx = std::max(std::max(f * fw + 4.0 + 8 - x, x - (f * fw + fw - 4.0 - 8)), 0.0);
            const double qy = std::max(std::max(4.0 + dy + 8 - y, y - (h - 4.0 - 8)), 0.0);
            return std::hypot(qx, qy) - 8;
        }, f * fw, 0, f * fw + fw, h);
        // The menu and game buttons are made without words and stay blank here.
        if (!words.empty()) Words(p, words, f * fw + fw / 2.0, h / 2.0 + dy, Argb(255, 255, 255, 255));
    }
    return p;
}

// A single rounded bar, for the sliders' tracks and knob.
Picture Bar(int w, int h, uint32_t colour) {
    Picture p(w, h);
    // Half the shorter side as radius makes round ends: 8 for a 300x16 track. The inner bar is two
    // pixels smaller all round, radius included, so the rim is equally thick along the curves.
    p.RoundRect(0, 0, w, h, std::min(w, h) / 2.0, Argb(255, 30, 20, 10));
    p.RoundRect(2, 2, w - 2, h - 2, std::min(w, h) / 2.0 - 2, colour);
    return p;
}

// A check box: four 22x22 looks (off, on, off over, on over).
Picture Box() {
    Picture p(22 * 4, 22);
    // The look number is read as two bits: the lowest says ticked, the next says the mouse is over
    // it, which gives the box a warmer white.
    for (int f = 0; f < 4; ++f) {
        p.RoundRect(f * 22 + 1, 1, f * 22 + 21, 21, 4, Argb(255, 30, 30, 40));
        p.RoundRect(f * 22 + 3, 3, f * 22 + 19, 19, 3, f >= 2 ? Argb(255, 255, 250, 220) : Argb(255, 235, 235, 235));
        if (f % 2 == 1)
            p.Polygon({{f * 22 + 5.0, 11}, {f * 22 + 9.0, 16}, {f * 22 + 17.0, 5}, {f * 22 + 18.0, 7}, {f * 22 + 9.0, 19},
                       {f * 22 + 4.0, 13}},
                      Argb(255, 30, 140, 60));
    }
    return p;
}

// The dialog frame: 3 x 3 tiles of 16 pixels, a rounded cream panel with a dark rim.
Picture DialogTiles() {
    Picture p(48, 48);
    // The radius of 14 has to stay within the 16-pixel tiles: the curves then lie wholly in the
    // four corner tiles, and the tiles between them have straight rims that can be repeated.
    p.RoundRect(0, 0, 48, 48, 14, Argb(255, 60, 40, 30));
    p.RoundRect(3, 3, 45, 45, 11, Argb(255, 250, 240, 215));
    return p;
}

// A 16x24 arrow pointer: black outline, white inside, clear around it.
Picture Arrow() {
    Picture p(16, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 16; ++x) {
            // The shape widens by one pixel every two rows: row 0 covers x = 0..1 and row 18
            // covers 0..10. Rows 20 to 23 stay clear.
            const bool inside = x <= y / 2 + 1 && y < 20;
            const bool edge = x == 0 || x == y / 2 + 1 || y == 19;
            if (inside) p.px[static_cast<size_t>(y * 16 + x)] = edge ? Argb(255, 0, 0, 0) : Argb(255, 255, 255, 255);
        }
    return p;
}

// A four-frame sparkle of 40x40: a star that turns and pulses.
Picture Sparkle() {
    Picture p(40 * 4, 40);
    for (int f = 0; f < 4; ++f) {
        std::vector<std::pair<double, double>> pts;
        // Each frame turns the star by 22.5 degrees. It has four long points, so after four
        // frames, 90 degrees, it looks as it did at the start and the cycle closes without a jump.
        // The longest point, 19, stays inside the 20 from the centre to the edge of the cell; a
        // longer one would show in the neighbouring frame.
        const double turn = f * kPi / 8, big = 16 + (f % 2) * 3;
        for (int k = 0; k < 8; ++k) {
            const double a = turn + k * kPi / 4, rr = k % 2 ? 5 : big;
            pts.push_back({f * 40 + 20 + rr * std::cos(a), 20 + rr * std::sin(a)});
        }
        p.Polygon(pts, Argb(255, 255, 230, 120));
        p.Disc(f * 40 + 20, 20, 4, Argb(255, 255, 255, 255));
    }
    return p;
}

// The menu's picture: the backdrop with a fan of card backs and faces behind the title.
Picture MenuBackdrop(const Picture& cards) {
    Picture p = Backdrop(Argb(255, 20, 90, 60), Argb(255, 8, 30, 22));
    // Even places show a face and odd ones the back: i = 0, 2, 4 copy columns 1, 3 and 5, which
    // are the heart, the triangle and the ring. The copy reads the sheet directly, so the column
    // must be one the sheet has.
    for (int i = 0; i < 5; ++i) {
        Picture one(kCardW, kCardH);
        for (int y = 0; y < kCardH; ++y)
            for (int x = 0; x < kCardW; ++x)
                one.px[static_cast<size_t>(y * kCardW + x)] = cards.px[static_cast<size_t>(y * cards.w + x + (i % 2 ? 0 : (i + 1) * kCardW))];
        // The cards start at y = 505 or 519 and are 120 high, so their lowest 25 or 39 rows fall
        // below the picture and are dropped by Blend.
        p.Paste(one, 150 + i * 110, 505 + (i % 2) * 14);
    }
    return p;
}

// ---- Sounds -----------------------------------------------------------------------------

// 16-bit stereo WAV at 22050 Hz of the samples (-1..1).
std::string Wav(const std::vector<double>& samples) {
    // Has to be the same rate as the one in Notes and the 22050 written out in Miss, or those
    // sounds change pitch and length.
    const int rate = 22050;
    std::string pcm;
    for (double v : samples) {
        // Held to -1..1 first, as a larger value could overflow the 16 bits; full scale is 14000
        // of 32767.
        auto s = static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 14000);
        // The same sample is written for left and right, low byte first.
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
    // The size that follows "RIFF" leaves out the first eight bytes: 4 for "WAVE", 8 + 16 for the
    // format chunk and 8 for the head of the data chunk make 36, plus the samples.
    le32(w, static_cast<uint32_t>(36 + pcm.size()));
    w += "WAVEfmt ";
    // The format chunk: its size of 16, then PCM (1), two channels, the rate, bytes per second
    // (22050 * 4 = 88200), bytes per stereo sample (4) and bits per sample (16). The order and
    // widths are fixed by the format.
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

// Notes one after another: (frequency, seconds); a soft plucked tone with a decay.
std::vector<double> Notes(const std::vector<std::pair<double, double>>& notes, double decay = 6.0) {
    const int rate = 22050;
    std::vector<double> out;
    for (auto [f, len] : notes) {
        // Whole samples only: 0.09 seconds is 1984.5 and becomes 1984.
        const int n = static_cast<int>(len * rate);
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            // Three factors: the decay, a rise over the first 5 ms, and a fall over the last 200
            // samples (about 9 ms). The rise and fall bring each note close to silence at both
            // ends, so that notes joined together do not click.
            const double env = std::exp(-decay * t) * std::min(1.0, t * 200) * std::min(1.0, (n - i) / 200.0);
            // A frequency of 0 is a rest, as at the end of the music. The other notes get a fifth
            // of their strength from the octave above; the two parts add up to at most 1.
            out.push_back(f <= 0 ? 0 : env * (0.8 * std::sin(2 * kPi * f * t) + 0.2 * std::sin(4 * kPi * f * t)));
        }
    }
    return out;
}

// A short noisy tick, as a card turning over.
std::vector<double> Flip() {
    std::vector<double> out;
    // A fixed start, so that each build writes the same sound. The generator relies on unsigned
    // numbers wrapping round.
    unsigned seed = 12345;
    for (int i = 0; i < 1800; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Fifteen of the upper bits, 0..32767, brought to the range from -1 to just under 1.
        const double noise = ((seed >> 16) & 0x7FFF) / 16384.0 - 1.0;
        // The noise dies away faster than the tone under it, and their strengths of 0.7 and 0.3
        // keep the sum within full scale.
        out.push_back(noise * std::exp(-i / 250.0) * 0.7 + 0.3 * std::sin(i * 0.3) * std::exp(-i / 400.0));
    }
    return out;
}

// A falling sweep, for a pair that does not match.
std::vector<double> Miss() {
    std::vector<double> out;
    // A quarter of a second, 5512 samples.
    const int n = 22050 / 4;
    for (int i = 0; i < n; ++i) {
        const double t = i / 22050.0;
        // The pitch heard is the rate at which the phase grows, 300 - 800 * t, and not the factor
        // in brackets: it falls from 300 Hz to 100 Hz at the end. The last factor fades it evenly
        // to nothing.
        out.push_back(std::sin(2 * kPi * (300 - 400 * t) * t) * (1.0 - static_cast<double>(i) / n) * 0.7);
    }
    return out;
}

// ---- Configuration ----------------------------------------------------------------------

const char* const kStrings =
    "[text]\r\n"
    "title=Pairs\r\n"
    "subtitle=A memory game on TyvoFramework\r\n"
    "MenuStart=Play\r\n"
    "MenuOptions=Options\r\n"
    "MenuRules=Rules\r\n"
    "MenuQuit=Quit\r\n"
    "MenuPlayer=Change player\r\n"
    "GameMenu=Menu\r\n"
    "GameScore=Score: \r\n"
    "GameTime=Time: \r\n"
    "GameDone=All pairs found!\r\n"
    "PlayerRating=Rating\r\n"
    "From=from\r\n";

// Only lines, with no section of their own: they belong to whichever section was opened last in
// the text they are added to.
std::string Font(int size) { return "font=fonts/arial.ttf\r\nfontsize=" + std::to_string(size) + "\r\n"; }

// A dialog's frame: its background of tiles at pos, at least minsize big.
// controls: more lines of the [ctl] section, after the background.
std::string Frame(const std::string& pos, const std::string& minsize, const std::string& controls = "") {
    // The text ends inside [bg], so what a caller adds must begin with a section header, or its
    // keys would land in the background. That is also why extra [ctl] lines come in as a
    // parameter. Letter a is taken by the background, so callers go on from b, and each line needs
    // its own "\r\n". The 3 by 3 tiles match DialogTiles.
    return "[dialog]\r\ncontrols=ctl\r\ntext=0\r\npos=" + pos + "\r\nminsize=" + minsize +
           "\r\n[ctl]\r\na=bg\r\n" + controls +
           "[bg]\r\ntype=background\r\nimg=img/dialog.png\r\ntilecols=3\r\ntilerows=3\r\nheaderheight=0\r\n"
           "pos=" + pos + "\r\n";
}

std::string PlayAsLayout() {
    // The places are worked out from the picture sizes in main: the delete button at 230 with its
    // 90-pixel plate ends at 320 of 340, and the list ends at 270, which leaves room for the two
    // arrows at 280.
    return Frame("230,150", "340,300") +
           "[okbutton]\r\nimg=img/dok.png\r\npos=20,240\r\n"
           "[cancelbutton]\r\nimg=img/dcancel.png\r\npos=125,240\r\n"
           "[deletebutton]\r\nimg=img/ddelete.png\r\npos=230,240\r\n"
           "[upbutton]\r\nimg=img/dup.png\r\npos=280,60\r\n"
           "[downbutton]\r\nimg=img/ddown.png\r\npos=280,170\r\n"
           "[playerlist]\r\npos=20,60\r\ndim=250,150\r\n" + Font(20) +
           "textcol=40,30,20\r\nhilightcol=250,220,120\r\nbackcol=255,252,240\r\n"
           "[titletext]\r\n"
           "[text]\r\nwelcome=Welcome,\r\nclickhere=New player...\r\nplacement=1\r\n";
}

std::string EnterNameLayout() {
    // The names given for b and c are those of the sections [ok] and [cancel] below; a rename has
    // to be made in both places.
    return Frame("250,200", "300,200", "b=ok\r\nc=cancel\r\n") +
           "[ok]\r\ntype=button\r\nimg=img/dok.png\r\npos=40,140\r\nenter=1\r\nid=1\r\n"
           "[cancel]\r\ntype=button\r\nimg=img/dcancel.png\r\npos=160,140\r\nesc=1\r\nid=2\r\nexitcode=2\r\n"
           "[bodytext]\r\nstr=Your name, please:\r\npos=20,20\r\ndim=260,24\r\njustify=2\r\n" + Font(18) +
           "col=60,40,30\r\nshadowdepth=0\r\n"
           "[bodytextlocation]\r\nstr=From\r\npos=20,60\r\ndim=260,20\r\n" + Font(14) +
           "[textinput]\r\npos=30,56\r\ndim=240,30\r\nlimit=12\r\n" + Font(20) +
           "col=20,20,20\r\nbackcol=255,255,255\r\n"
           "[textinputlocation]\r\npos=30,90\r\ndim=240,24\r\n" + Font(14) +
           "[info]\r\npos=20,100\r\nwidth=260\r\n" + Font(13) + "col=150,40,30\r\njustify=2\r\n"
           "[text]\r\nenter1=Up to\r\nenter2=letters\r\ncannotbeempty=A name, please!\r\n"
           "alreadyinuse=That name is taken.\r\n";
}

std::string DeleteNameLayout() {
    // Yes and no borrow the OK and Cancel plates, so no pictures of their own are written for
    // them.
    return Frame("250,220", "300,160") +
           "[bodytext]\r\ntype=textbox\r\nstr=Forget this player?\r\n" + Font(16) +
           "pos=20,16\r\ndim=260,30\r\ncol=60,40,30\r\n"
           "[deletetext]\r\ntype=label\r\npos=20,56\r\ndim=260,24\r\njustify=2\r\n" + Font(18) + "col=60,40,30\r\n"
           "[yesbutton]\r\ntype=button\r\nimg=img/dok.png\r\npos=40,100\r\nenter=1\r\n"
           "[nobutton]\r\ntype=button\r\nimg=img/dcancel.png\r\npos=160,100\r\nesc=1\r\n";
}

std::string OptionsLayout() {
    const std::string label = Font(18) + "col=60,40,30\r\n";
    // A label is aligned within its width, 40 pixels unless given: a longer text centred
    // in that would start left of the label's place, past the dialog's edge.
    const std::string leftLabel = label + "dim=300,24\r\njustify=1\r\n";
    // Labels and slider tracks share a left edge of 30 and a width of 300, the width main gives
    // track.png, and the info button at 290 ends at the same 330. Changing the track's width means
    // changing these too.
    return Frame("220,130", "360,340", "b=ver\r\n") +
           "[ver]\r\ntype=label\r\nid=20\r\nstr=x\r\npos=30,300\r\ndim=300,16\r\njustify=1\r\n" + Font(12) +
           "col=120,100,80\r\n"
           "[optionslabel]\r\nstr=Options\r\npos=20,14\r\ndim=320,30\r\njustify=2\r\n" + Font(24) +
           "col=60,40,30\r\n"
           "[soundslabel]\r\nstr=Sound effects\r\npos=30,60\r\n" + leftLabel +
           "[soundsslider]\r\nleftimage=img/track.png\r\nrightimage=img/trackoff.png\r\nknobimage=img/knob.png\r\n"
           "orientation=1\r\npos=30,88\r\nperpixel=1\r\n"
           "[musiclabel]\r\nstr=Music\r\npos=30,120\r\n" + leftLabel +
           "[musicslider]\r\nleftimage=img/track.png\r\nrightimage=img/trackoff.png\r\nknobimage=img/knob.png\r\n"
           "orientation=1\r\npos=30,148\r\nperpixel=1\r\n"
           "[fullscreen]\r\nimg=img/box.png\r\nstr=Full screen\r\npos=30,186\r\n" + label +
           "[highdetail]\r\nuse=1\r\nimg=img/box.png\r\nstr=High detail\r\npos=30,220\r\n" + label +
           "[moreinfo]\r\nimg=img/dinfo.png\r\npos=290,214\r\n"
           "[tellafriend]\r\nuse=0\r\n"
           "[okbutton]\r\nimg=img/dok.png\r\npos=130,262\r\n";
}

std::string HighDetailLayout() {
    // No extra controls are passed here, unlike in HintLayout, so neither the text nor the button
    // is listed under [ctl].
    return Frame("250,220", "300,160") +
           "[bodytext]\r\nstr=High detail blends the screen fades; low detail is quicker.\r\ndim=260,60\r\n"
           "pos=20,20\r\n" + Font(14) + "col=60,40,30\r\n"
           "[okbutton]\r\nimg=img/dok.png\r\npos=100,100\r\nid=7\r\nexitcode=0\r\n";
}

// The hint over the game: a line on the rules and one OK that Enter and Escape press too.
std::string HintLayout() {
    return Frame("250,220", "300,160", "b=hinttext\r\nc=ok\r\n") +
           "[hinttext]\r\ntype=textbox\r\nstr=Find the pairs. Press N for a new table.\r\n" + Font(16) +
           "pos=20,16\r\ndim=260,60\r\ncol=60,40,30\r\n"
           "[ok]\r\ntype=button\r\nimg=img/dok.png\r\npos=105,100\r\nenter=1\r\nesc=1\r\nid=1\r\n";
}

// Four pages of rules, each a title and a text.
std::string RulesLayout() {
    // The page count has to agree with the [page1] to [page4] sections. The three 100-pixel
    // buttons start at 40, 170 and 300, which leaves 30 pixels between them. The texts state the
    // number of cards and the scoring in words, so a change to the game's rules must be carried
    // over by hand.
    return Frame("180,110", "440,380") +
           "[background]\r\npages=4\r\n"
           "[donebutton]\r\nimg=img/ddone.png\r\npos=170,320\r\n"
           "[nextbutton]\r\nimg=img/dnext.png\r\npos=300,320\r\n"
           "[prevbutton]\r\nimg=img/dprev.png\r\npos=40,320\r\n"
           "[title]\r\n" + Font(26) + "col=60,40,30\r\npos=20,20\r\nwidth=400\r\njustify=2\r\n"
           "[text]\r\n" + Font(18) + "col=40,30,20\r\ndim=380,220\r\npos=30,80\r\n"
           "[page1]\r\ntitle=The table\r\nrule=Sixteen cards lie face down: eight pairs of pictures. "
           "Find every pair in as few turns and as little time as you can.\r\n"
           "[page2]\r\ntitle=A turn\r\nrule=Click a card to turn it over, then a second one. "
           "When both show the same picture they are a pair and leave the table.\r\n"
           "[page3]\r\ntitle=No pair\r\nrule=When the pictures differ, look well: both cards turn face down "
           "again a moment later.\r\n"
           "[page4]\r\ntitle=Scoring\r\nrule=Each pair scores 100 points, less 10 for every miss before it. "
           "Your best score is kept with your name.\r\n";
}

std::string MenuLayout() {
    // One button section, complete from its header on, so the calls can stand in any order. The
    // explicit std::string is needed because two plain literals held by pointer cannot be added.
    auto button = [](const char* section, const char* img, int x, int y) {
        return std::string("[") + section + "]\r\nimg=" + img + "\r\nimgperpixel=1\r\npos=" + std::to_string(x) + "," +
               std::to_string(y) + "\r\nshadow=4,4\r\npri=2\r\nalpha=255\r\n";
    };
    // numstartbuttons goes with the single startbutton1 section. The four menu buttons are 240
    // wide and start at 280, which centres them on 800, and they follow each other every 62
    // pixels: 56 of plate and 6 of gap.
    return std::string("[background]\r\nimg=img/menu.png\r\nfadetime=300\r\nvolumesound=sfx/flip.wav\r\n"
                       "music=sfx/music.wav\r\nnumstartbuttons=1\r\n") +
           "[welcome]\r\npos=0,176\r\nwidth=800\r\njustify=2\r\ncol=255,240,200\r\nshadowcol=0,0,0\r\n"
           "shadow=2,2\r\n" + Font(26) + "pri=3\r\nplacement=1\r\n"
           "[rating]\r\npos=0,212\r\npri=3\r\n" +
           button("startbutton1", "img/menubutton.png", 280, 250) + button("optionsbutton", "img/menubutton.png", 280, 312) +
           button("rulesbutton", "img/menubutton.png", 280, 374) + button("quitbutton", "img/menubutton.png", 280, 436) +
           button("playerbutton", "img/smallbutton.png", 600, 20) + "[animations]\r\nnum=0\r\n";
}

// The sprite of the game screen driven by its own script: a sparkle that drifts along the
// top of the table, fades, and starts over.
const char* const kSparkleScript =
    "[Init]\r\nImageFile=img/sparkle.png\r\nImageFrames=4\r\nImagePerPixel=1\r\nName=Sparkle\r\nMove=230,34\r\n"
    "Priority=4\r\nAlpha=0\r\nFirstState=1\r\n"
    "[State1]\r\nCycle=6\r\nCycleTime=600\r\nFadeTo=255\r\nFadeToTime=400\r\nMoveTo=540,34\r\nMoveToTime=3600\r\n"
    "MoveToTimeTransform=3\r\nMoveToCue=1\r\n"
    "[State2]\r\nFadeTo=0\r\nFadeToTime=400\r\nFadeToCue=1\r\n"
    "[State3]\r\nMove=230,34\r\nChangeState=1,600\r\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <data folder> <font file>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    // The empty name comes first, so the folder itself exists before its subfolders. Its parent
    // must already be there, as only one level is made at a time. The results are ignored because
    // folders left by an earlier run are fine; a folder that is really absent shows when a file in
    // it cannot be written.
    for (const char* sub : {"", "/cfg", "/img", "/sfx", "/fonts"}) mkdir((root + sub).c_str(), 0755);
    // The font is copied whole into the data folder. One that cannot be read gives an empty
    // string, which the check further down turns into a failed run.
    std::ifstream font(argv[2], std::ios::binary);
    std::stringstream fontBytes;
    fontBytes << font.rdbuf();
    // Has to come before the list of files, since the plates with words are drawn while that list
    // is built.
    if (TTF_Init() == 0) g_font = TTF_OpenFont(argv[2], 18);

    // Drawn once and used twice: as the card sheet and as the source of the menu's fan.
    const Picture cards = Cards();
    const uint32_t wood = Argb(255, 150, 90, 40), green = Argb(255, 40, 140, 70), blue = Argb(255, 50, 90, 170);
    // Everything is made in memory before the first file is written. The names are relative to the
    // data folder and are repeated inside the configurations (img/dok.png in the dialogs,
    // sfx/flip.wav in the menu), so a file is renamed in both. The backdrops are saved without
    // alpha, and images.cfg lists two of them, the table and the menu, as opaque.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"fonts/arial.ttf", fontBytes.str()},
        {"img/splash.png", Backdrop(Argb(255, 10, 10, 40), Argb(255, 90, 40, 120)).Png(false)},
        {"img/menu.png", MenuBackdrop(cards).Png(false)},
        {"img/table.png", Backdrop(Argb(255, 25, 105, 70), Argb(255, 10, 45, 30)).Png(false)},
        {"img/cards.png", cards.Png()},
        {"img/sparkle.png", Sparkle().Png()},
        {"img/menubutton.png", Plate(240, 56, wood, "").Png()},
        {"img/smallbutton.png", Plate(180, 40, blue, "").Png()},
        {"img/gamebutton.png", Plate(120, 40, wood, "").Png()},
        {"img/dialog.png", DialogTiles().Png()},
        {"img/dok.png", Plate(90, 40, green, "OK").Png()},
        {"img/dcancel.png", Plate(90, 40, wood, "Cancel").Png()},
        {"img/ddelete.png", Plate(90, 40, Argb(255, 170, 50, 40), "Delete").Png()},
        {"img/ddone.png", Plate(100, 40, green, "Done").Png()},
        {"img/dnext.png", Plate(100, 40, wood, "Next").Png()},
        {"img/dprev.png", Plate(100, 40, wood, "Back").Png()},
        {"img/dup.png", Plate(40, 40, wood, "^").Png()},
        {"img/dinfo.png", Plate(40, 34, blue, "?").Png()},
        {"img/ddown.png", Plate(40, 40, wood, "v").Png()},
        {"img/box.png", Box().Png()},
        {"img/track.png", Bar(300, 16, Argb(255, 200, 150, 60)).Png()},
        {"img/trackoff.png", Bar(300, 16, Argb(255, 120, 110, 100)).Png()},
        {"img/knob.png", Bar(20, 24, Argb(255, 90, 60, 40)).Png()},
        {"img/arrow.png", Arrow().Png()},
        {"sfx/flip.wav", Wav(Flip())},
        {"sfx/match.wav", Wav(Notes({{660, 0.09}, {880, 0.22}}, 8))},
        {"sfx/miss.wav", Wav(Miss())},
        {"sfx/win.wav", Wav(Notes({{523, 0.12}, {659, 0.12}, {784, 0.12}, {1047, 0.4}}, 5))},
        {"sfx/select.wav", Wav(Notes({{990, 0.06}}, 30))},
        {"sfx/type.wav", Wav(Notes({{1760, 0.025}}, 80))},
        {"sfx/music.wav", Wav(Notes({{262, 0.3}, {330, 0.3}, {392, 0.3}, {330, 0.3}, {294, 0.3}, {349, 0.3},
                                     {440, 0.3}, {349, 0.3}, {262, 0.3}, {392, 0.3}, {523, 0.6}, {0, 0.3}},
                                    3))},
        {"cfg/globals.cfg", "[globals]\r\n[Defines]\r\nTITLESIZE=44\r\n"},
        {"cfg/strings.cfg", kStrings},
        {"cfg/fonts.cfg", "[font]\r\nname=fonts/arial.ttf\r\nsize=16\r\nsmallsize=12\r\ndialogsize=16\r\n"},
        {"cfg/images.cfg", "[images]\r\ncards=img/cards.png,9,1,perpixel\r\ngamebutton=img/gamebutton.png,4,1,perpixel\r\ntable=img/table.png,1,1,opaque\r\nmenubg=img/menu.png,1,1,opaque\r\n"},
        {"cfg/demo.cfg",
         "[title]\r\nfont=fonts/arial.ttf\r\nfontsize=<TITLESIZE>\r\ntext=(title)\r\n"
         "[subtitle]\r\nfont=fonts/arial.ttf\r\nfontsize=18\r\ntext=(subtitle)\r\n"
         "[label]\r\nfont=fonts/arial.ttf\r\nfontsize=24\r\n"
         "[hud]\r\nfont=fonts/arial.ttf\r\nfontsize=22\r\n"
         "[sounds]\r\nflip=sfx/flip.wav,96\r\nmatch=sfx/match.wav,110\r\nmiss=sfx/miss.wav,90\r\n"
         "win=sfx/win.wav,110\r\n"
         // The sounds the shell plays by name: a pressed dialog button, a key of the
         // enter-name form, and a letter typed into any text field.
         "AU_DIALOG_SELECT=sfx/select.wav,80\r\nAU_KEY_CLICK=sfx/select.wav,40\r\nAU_TYPECLICK=sfx/type.wav,50\r\n"},
        {"cfg/sparkle.cfg", kSparkleScript},
        {"cfg/skin.cfg", "[theme]\r\n[controllabel]\r\nfont=fonts/arial.ttf\r\nfontsize=16\r\ncol=60,40,30\r\n"},
        {"cfg/splash.cfg",
         "[background]\r\nimg=img/splash.png\r\nfadetime=300\r\ncursorsuseperpixelalpha=1\r\n"
         "[arrowcursor]\r\nimg=img/arrow.png\r\nframes=1\r\n[handcursor]\r\nimg=img/arrow.png\r\nframes=1\r\n"
         "[waitcursor]\r\nimg=img/arrow.png\r\nframes=1\r\n"},
        {"cfg/menu.cfg", MenuLayout()},
        {"cfg/dplayas.cfg", PlayAsLayout()},
        {"cfg/dentername.cfg", EnterNameLayout()},
        {"cfg/ddelname.cfg", DeleteNameLayout()},
        {"cfg/doptions.cfg", OptionsLayout()},
        {"cfg/dhighdetail.cfg", HighDetailLayout()},
        {"cfg/dhint.cfg", HintLayout()},
        {"cfg/drules.cfg", RulesLayout()},
        {"cfg/dtellfriend.cfg", "[text]\r\n"},
    };
    bool ok = !fontBytes.str().empty();
    for (const auto& [name, bytes] : files) {
        // Write stands before && so that it runs for each file even after one has failed; the
        // other way round the first failure would skip all the rest.
        ok = Write(root + "/" + name, bytes) && ok;
        // A scrambled copy made by an earlier run would shadow the file just written.
        std::remove((root + "/" + name + "e").c_str());
    }
    // The font has to be closed while the library is still up, so before TTF_Quit.
    if (g_font != nullptr) TTF_CloseFont(g_font);
    TTF_Quit();
    // The non-zero exit code lets the build that runs this tool notice that the data is
    // incomplete.
    if (!ok) {
        std::fprintf(stderr, "tyvo_demo_data: could not write the data folder %s\n", root.c_str());
        return 1;
    }
    return 0;
}
