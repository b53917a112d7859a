/*
 * Turns stored window numbers into rectangles. FitWindowPlace settles the length on each axis
 * before the start, since the last start that fits depends on the length; SaturatedRect knows no
 * screen and only bounds the numbers.
 */
#include "core/platform/WindowPlace.h"

#include <algorithm>

namespace {

// Half the int range each: a left edge and a width of this size still add up in an int.
constexpr int64_t kLimit = (int64_t{1} << 30) - 1;

int64_t FitLength(int64_t wanted, int64_t fallback, int64_t room, int64_t minimum)
{
    int64_t length = wanted > 0 ? wanted : fallback;
    length = std::min(length, room);
    // The minimum comes last and so wins over the room: wanted 300, room 200 and minimum 250 give
    // 250.
    return std::max(length, minimum);
}

int64_t FitStart(int64_t wanted, int64_t length, int64_t areaStart, int64_t areaLength)
{
    // An area of 1000 from 0 and a length of 300 give 700. For a length of 1200 the max gives
    // areaStart, keeping clamp's bounds in order.
    const int64_t last = std::max(areaStart, areaStart + areaLength - length);
    return std::clamp(wanted, areaStart, last);
}

} // namespace

QRect FitWindowPlace(const WindowPlace& wanted, const QRect& available, const QSize& minimum,
                     const QSize& fallback)
{
    const int64_t areaWidth = std::max(0, available.width());
    const int64_t areaHeight = std::max(0, available.height());
    const int64_t width =
        FitLength(wanted.width, fallback.width(), areaWidth, std::max(1, minimum.width()));
    const int64_t height =
        FitLength(wanted.height, fallback.height(), areaHeight, std::max(1, minimum.height()));
    const int64_t left = FitStart(wanted.left, width, available.left(), areaWidth);
    const int64_t top = FitStart(wanted.top, height, available.top(), areaHeight);
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height));
}

QRect SaturatedRect(const WindowPlace& place)
{
    // Negative sizes stay negative here; no fallback replaces them.
    const auto clamp = [](int64_t value, int64_t low) {
        return static_cast<int>(std::clamp(value, low, kLimit));
    };
    return QRect(clamp(place.left, -kLimit), clamp(place.top, -kLimit), clamp(place.width, -kLimit),
                 clamp(place.height, -kLimit));
}
