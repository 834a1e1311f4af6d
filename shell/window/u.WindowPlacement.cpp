#include "u.WindowPlacement.h"

#include <algorithm>

namespace {

// Sizes and positions are worked out in 64 bits: a hand-edited file may hold values near the
// limits of int, and their sums must not wrap around.
struct TBox {
    qint64 left, top, width, height;
    qint64 Right() const { return left + width; }
    qint64 Bottom() const { return top + height; }
};

TBox Box(const QRect& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

qint64 Overlap(const TBox& a, const TBox& b) {
    const qint64 w = std::min(a.Right(), b.Right()) - std::max(a.left, b.left);
    const qint64 h = std::min(a.Bottom(), b.Bottom()) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

bool Inside(const TBox& window, const TBox& area) {
    return window.left >= area.left && window.top >= area.top && window.Right() <= area.Right() &&
           window.Bottom() <= area.Bottom();
}

// The start of a window of length `length` moved as little as possible to lie within the area
// from `from` of length `room`; at `from` when it is longer than the room.
qint64 Slide(qint64 start, qint64 length, qint64 from, qint64 room) {
    return std::max(from, std::min(start, from + room - length));
}

}  // namespace

QRect FitWindowGeometry(qint64 left, qint64 top, qint64 width, qint64 height, const QSize& minimum,
                        const QList<QRect>& areas, int primary, const QMargins& frame) {
    // The largest size a widget can take; the minimum size raises anything smaller. The window
    // is worked out with its frame; the frame is taken off again at the end.
    constexpr qint64 kLargest = 16777215;
    const qint64 frameWidth = std::max(0, frame.left()) + std::max(0, frame.right());
    const qint64 frameHeight = std::max(0, frame.top()) + std::max(0, frame.bottom());
    const QSize least(int(minimum.width() + frameWidth), int(minimum.height() + frameHeight));
    TBox window{left, top, std::clamp<qint64>(width, minimum.width(), kLargest) + frameWidth,
                std::clamp<qint64>(height, minimum.height(), kLargest) + frameHeight};
    if (areas.isEmpty()) {
        window.left = std::clamp<qint64>(window.left, -kLargest, kLargest);
        window.top = std::clamp<qint64>(window.top, -kLargest, kLargest);
    } else {
        // The screen that shows most of the window, or the primary one when none shows any of it.
        qsizetype best = primary >= 0 && primary < areas.size() ? primary : 0;
        qint64 most = 0;
        for (qsizetype i = 0; i < areas.size(); ++i) {
            const qint64 overlap = Overlap(window, Box(areas[i]));
            if (overlap > most) {
                most = overlap;
                best = i;
            }
        }
        const TBox area = Box(areas[best]);
        if (!Inside(window, area)) {
            window.width = std::max<qint64>(std::min(window.width, area.width), least.width());
            window.height = std::max<qint64>(std::min(window.height, area.height), least.height());
            window.left = Slide(window.left, window.width, area.left, area.width);
            window.top = Slide(window.top, window.height, area.top, area.height);
        }
    }
    return QRect(int(window.left), int(window.top), int(window.width - frameWidth),
                 int(window.height - frameHeight));
}
