// GIF files for the benchmarks that load a game's pictures: SDL_image reads GIF but no
// library on the machine writes it, so this is a small GIF89a writer (one image, a global
// palette, LZW-compressed, an optional transparent index).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tyvo::bench {

namespace gif {

// LZW codes packed least significant bit first into 255-byte sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(std::string& out) : _out(out) {}
    void Put(unsigned code, int bits) {
        _acc |= static_cast<uint32_t>(code) << _used;
        _used += bits;
        while (_used >= 8) {
            Byte(static_cast<uint8_t>(_acc & 0xFF));
            _acc >>= 8;
            _used -= 8;
        }
    }
    void Finish() {
        if (_used > 0) Byte(static_cast<uint8_t>(_acc & 0xFF));
        _acc = 0;
        _used = 0;
        Flush();
        _out.push_back('\0');  // block terminator
    }

private:
    void Byte(uint8_t b) {
        _block.push_back(static_cast<char>(b));
        if (_block.size() == 255) Flush();
    }
    void Flush() {
        if (_block.empty()) return;
        _out.push_back(static_cast<char>(_block.size()));
        _out += _block;
        _block.clear();
    }
    std::string& _out;
    std::string _block;
    uint32_t _acc = 0;
    int _used = 0;
};

inline void PutLE16(std::string& out, int v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

}  // namespace gif

// A w x h GIF of palette indices (each below palette.size(), which is 2 to 256 entries of
// 0xRRGGBB); transparent >= 0 marks that index transparent.
inline std::string MakeGif(int w, int h, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette,
                           int transparent = -1) {
    int bits = 1;
    while ((1 << bits) < static_cast<int>(palette.size())) ++bits;
    std::string out = "GIF89a";
    gif::PutLE16(out, w);
    gif::PutLE16(out, h);
    out.push_back(static_cast<char>(0x80 | (7 << 4) | (bits - 1)));  // global table of 2^bits
    out.push_back('\0');                                               // background index
    out.push_back('\0');                                               // aspect ratio
    for (int i = 0; i < (1 << bits); ++i) {
        uint32_t c = i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)] : 0;
        out.push_back(static_cast<char>((c >> 16) & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    if (transparent >= 0) {
        out += std::string("\x21\xF9\x04\x01\x00\x00", 6);  // graphic control: transparency on
        out.push_back(static_cast<char>(transparent));
        out.push_back('\0');
    }
    out.push_back(',');  // image descriptor
    gif::PutLE16(out, 0);
    gif::PutLE16(out, 0);
    gif::PutLE16(out, w);
    gif::PutLE16(out, h);
    out.push_back('\0');

    const int minCode = bits < 2 ? 2 : bits;
    out.push_back(static_cast<char>(minCode));
    const unsigned clear = 1u << minCode, end = clear + 1;
    gif::CodeWriter codes(out);
    std::unordered_map<uint32_t, unsigned> dict;
    int size = minCode + 1;
    unsigned next = end + 1;
    codes.Put(clear, size);
    if (!indices.empty()) {
        unsigned prefix = indices[0];
        for (size_t i = 1; i < indices.size(); ++i) {
            const uint8_t k = indices[i];
            const uint32_t key = (prefix << 8) | k;
            auto it = dict.find(key);
            if (it != dict.end()) {
                prefix = it->second;
                continue;
            }
            codes.Put(prefix, size);
            if (next < 4096) {
                dict.emplace(key, next++);
                // The reader widens its codes once it has added the entry one below the
                // next power of two, one code behind the writer.
                if (next > (1u << size) && size < 12) ++size;
            } else {
                codes.Put(clear, size);
                dict.clear();
                size = minCode + 1;
                next = end + 1;
            }
            prefix = k;
        }
        codes.Put(prefix, size);
    }
    codes.Put(end, size);
    codes.Finish();
    out.push_back(';');  // trailer
    return out;
}

}  // namespace tyvo::bench
