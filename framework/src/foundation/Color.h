#pragma once

#include <SDL.h>
#include <cstdint>

// A colour of four 8-bit channels: red, green, blue, alpha. The channels are
// kept in an SDL_Color (alpha in its fourth byte) so the colour can be handed
// to SDL by value or by pointer without copying.
class Color {
public:
    Color(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 0);
    Color(const Color& other);
    virtual ~Color();

    Color& operator=(const Color& other);

    void SetR(uint8_t v) { _c.r = v; }
    void SetG(uint8_t v) { _c.g = v; }
    void SetB(uint8_t v) { _c.b = v; }
    void SetA(uint8_t v) { _c.unused = v; }
    uint8_t GetR() const { return _c.r; }
    uint8_t GetG() const { return _c.g; }
    uint8_t GetB() const { return _c.b; }
    uint8_t GetA() const { return _c.unused; }
    uint8_t& R() { return _c.r; }
    uint8_t& G() { return _c.g; }
    uint8_t& B() { return _c.b; }
    uint8_t& A() { return _c.unused; }

    operator SDL_Color() const { return _c; }
    operator SDL_Color*() { return &_c; }

    bool operator==(const Color& o) const;
    bool operator!=(const Color& o) const;
    // Same red, green and blue; alpha does not take part.
    bool Equals(const Color& o) const;

    // Sum and difference saturate each of the four channels.
    Color& operator+=(const Color& o);
    Color operator+(const Color& o) const;
    Color& operator-=(const Color& o);
    Color operator-(const Color& o) const;

    // Modulation: each colour channel becomes (own * other) / 255; alpha stays.
    Color& operator*=(const Color& o);
    Color operator*(const Color& o) const;

    // Scaling keeps only the low 8 bits of each product (no saturation);
    // a factor or divisor of 0 or below blacks out all four channels.
    Color& operator*=(int n);
    Color operator*(int n) const;
    Color& operator/=(int n);
    Color operator/(int n) const;

    // Bitwise operations act on red, green and blue; alpha stays the left one's.
    Color& operator|=(const Color& o);
    Color operator|(const Color& o) const;
    Color& operator&=(const Color& o);
    Color operator&(const Color& o) const;
    Color& operator^=(const Color& o);
    Color operator^(const Color& o) const;
    Color operator~() const;

    // Named colours, all opaque.
    static Color Red(uint8_t v = 255);
    static Color DarkRed(uint8_t v = 128);
    static Color Green(uint8_t v = 255);
    static Color DarkGreen(uint8_t v = 128);
    static Color Blue(uint8_t v = 255);
    static Color DarkBlue(uint8_t v = 128);
    static Color White(uint8_t v = 255);
    static Color Black(uint8_t v = 0);
    static Color DarkGray(uint8_t v = 64);
    static Color LightGray(uint8_t v = 192);
    static Color Magenta(uint8_t v = 255);
    static Color DarkMagenta(uint8_t v = 128);
    static Color Cyan(uint8_t v = 255);
    static Color DarkCyan(uint8_t v = 128);
    static Color Yellow(uint8_t v = 255);
    static Color DarkYellow(uint8_t v = 128);
    // A pale tint: White(w) OR the pure colour of intensity v.
    static Color LightRed(uint8_t w = 128, uint8_t v = 255);
    static Color LightGreen(uint8_t w = 128, uint8_t v = 255);
    static Color LightBlue(uint8_t w = 128, uint8_t v = 255);
    static Color LightMagenta(uint8_t w = 128, uint8_t v = 255);
    static Color LightCyan(uint8_t w = 128, uint8_t v = 255);
    static Color LightYellow(uint8_t w = 128, uint8_t v = 255);

private:
    SDL_Color _c;
};
