#pragma once

#include "foundation/Rectangle.h"

#include <cstddef>
#include <vector>

// The rectangles a dirty list let go of, handed out again so that steady frames make and
// free none. The owner of the list asks for a rectangle with New (like new Rectangle(r))
// and hands back any its list no longer keeps with Recycle.
class RectanglePool {
public:
    RectanglePool() = default;
    ~RectanglePool();
    RectanglePool(const RectanglePool&) = delete;
    RectanglePool& operator=(const RectanglePool&) = delete;

    // A rectangle like new Rectangle(r), with a fresh repaint count. listed is how many
    // rectangles the owner's list holds, which may all come back later.
    Rectangle* New(const Rectangle& r, size_t listed);
    // Takes r back. False when the pool is full: r stays the caller's to delete.
    bool Recycle(Rectangle* r);
    // Makes room for the rectangles held and the listed ones, so handing them back never
    // grows the pool during a frame: a screen that stops moving returns at once all the
    // rectangles its moving frames kept.
    void KeepRoomFor(size_t listed);

private:
    std::vector<Rectangle*> _spares;  // owned
};
