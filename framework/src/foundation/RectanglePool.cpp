#include "foundation/RectanglePool.h"

#include <algorithm>

namespace {

// Spare rectangles a pool keeps at most: a frame of a busy screen needs a few hundred.
const size_t kMaxSpareRects = 4096;

}  // namespace

RectanglePool::~RectanglePool() {
    for (Rectangle* r : _spares) delete r;
}

Rectangle* RectanglePool::New(const Rectangle& r, size_t listed) {
    if (_spares.empty()) {
        KeepRoomFor(listed + 1);
        return new Rectangle(r);
    }
    Rectangle* spare = _spares.back();
    _spares.pop_back();
    spare->SetEmpty();  // the repaint count of a new rectangle
    *spare = r;
    return spare;
}

bool RectanglePool::Recycle(Rectangle* r) {
    if (_spares.size() >= kMaxSpareRects) return false;
    _spares.push_back(r);
    return true;
}

void RectanglePool::KeepRoomFor(size_t listed) {
    const size_t need = std::min(_spares.size() + listed, kMaxSpareRects);
    if (_spares.capacity() < need) _spares.reserve(std::max(need, std::min(2 * _spares.capacity(), kMaxSpareRects)));
}
