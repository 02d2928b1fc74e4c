#pragma once

#include <SDL.h>
#include <cstdint>

#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"

// A screen rectangle with 16-bit signed corner and size, covering the columns
// x .. x + w - 1 and the rows y .. y + h - 1 (empty when w < 1 or h < 1).
// Arithmetic is done in full integers and stored back truncated to 16 bits.
//
// It also carries the repaint count used by the dirty-rectangle lists: how
// many more frames the area must be repainted. Every constructor sets it to 2;
// assignment leaves the target's count alone, so a list entry that grows in
// place keeps counting down on its own schedule.
class Rectangle {
    // The form handed to SDL calls, filled only by SdlRect().
    SDL_Rect _sdlRect;

public:
    // The small members are inline: the dirty-rectangle work of a frame calls them for
    // every pair of sprite and rectangle.
    Rectangle(int x = 0, int y = 0, int w = 0, int h = 0)
        : _sdlRect(), x(Trunc16(x)), y(Trunc16(y)), w(Trunc16(w)), h(Trunc16(h)), repaintCount(kFreshRepaintCount) {}
    Rectangle(const Rectangle& other)
        : _sdlRect(), x(other.x), y(other.y), w(other.w), h(other.h), repaintCount(kFreshRepaintCount) {}
    Rectangle(const Rectangle* other);
    Rectangle(const SDL_Rect& r);
    Rectangle(const SDL_Rect* r);
    virtual ~Rectangle();

    Rectangle& operator=(const Rectangle& other) {
        x = other.x;
        y = other.y;
        w = other.w;
        h = other.h;
        return *this;
    }
    void Copy(const Rectangle& other);

    void Set(int x, int y, int w, int h) {
        SetPoint(x, y);
        SetDim(w, h);
    }
    void SetPoint(int x, int y) {
        this->x = Trunc16(x);
        this->y = Trunc16(y);
    }
    // Both Move forms place the corner; Offset moves it by a distance.
    void Move(int16_t x, int16_t y);
    void Move(const FrPoint& p);
    void SetDim(int w, int h) {
        this->w = Trunc16(w);
        this->h = Trunc16(h);
    }
    void Offset(int dx, int dy);
    void Offset(const FrPoint& d);
    Rectangle& operator+=(const FrPoint& d);
    Rectangle& operator-=(const FrPoint& d);

    void SetEmpty() {
        x = y = w = h = 0;
        repaintCount = kFreshRepaintCount;
    }
    bool IsEmpty() const { return w < 1 || h < 1; }

    // The SDL copy of this rectangle, refreshed on every call. A negative
    // size is handed to SDL as 0: its unsigned width would otherwise turn an
    // empty rectangle into one tens of thousands of pixels wide.
    SDL_Rect* SdlRect();

    operator FrPoint() const;

    // Half-open: the right and bottom edges are outside.
    bool Contains(int16_t px, int16_t py) const;
    bool Contains(const FrPoint& p) const;

    bool operator==(const Rectangle& o) const;
    bool operator!=(const Rectangle& o) const;

    // Cheap overlap test for merging dirty areas: rectangles that touch, or
    // lie one past each other's edge, count as intersecting.
    // (Inline: the merge of a frame's dirty rectangles tests every pair.)
    bool QuickIntersects(const Rectangle& o) const {
        return !(x > o.x + o.w || y > o.y + o.h || o.x > x + w || o.y > y + h);
    }
    // True when the two share at least one column and one row. Each of the
    // eight insets shrinks one side before the test: left, top, right and
    // bottom of this rectangle, then of the other.
    bool Intersects(const Rectangle& o,
                    int left = 0, int top = 0, int right = 0, int bottom = 0,
                    int otherLeft = 0, int otherTop = 0, int otherRight = 0, int otherBottom = 0) const;

    // Whether any part lies on the game area set by SetScreenWH (nothing
    // does before it is set).
    bool OnScreen() const {
        // A game area of no size shows nothing, whatever the rectangle.
        if (screenW < 1 || screenH < 1) return false;
        if (x >= screenW || y >= screenH) return false;
        if (x + w < 1 || y + h < 1) return false;
        return !IsEmpty();
    }
    static void SetScreenWH(int w, int h);

    // The point moved onto the nearest pixel of the rectangle.
    FrPoint Clip(FrPoint p) const;
    // The point wrapped around the rectangle like a torus; (0, 0) when empty.
    FrPoint Wrap(FrPoint p) const;

    // Union: the smallest rectangle holding both, with the larger repaint
    // count. The operands' emptiness is not considered.
    Rectangle operator+(const Rectangle& o) const;
    Rectangle& operator+=(const Rectangle& o);
    void Union(const Rectangle& o);
    // Intersection, or (0, 0, 0, 0) when there is none.
    Rectangle operator-(const Rectangle& o) const;
    Rectangle& operator-=(const Rectangle& o);
    void Intersect(const Rectangle& o);

    Rectangle operator+(const FrPoint& d) const;
    Rectangle operator-(const FrPoint& d) const;
    Rectangle operator+(const Dimension& d) const;
    Rectangle operator-(const Dimension& d) const;

    int16_t x;
    int16_t y;
    int16_t w;
    int16_t h;
    int16_t repaintCount;

private:
    static const int16_t kFreshRepaintCount = 2;
    // The low 16 bits, as a signed value.
    static int16_t Trunc16(int64_t v) {
        return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFFu));
    }
    // The game area's size; 0 until the application sets it.
    static int screenW;
    static int screenH;
};

Rectangle operator+(const FrPoint& p, const Rectangle& r);
Rectangle operator-(const FrPoint& p, const Rectangle& r);
