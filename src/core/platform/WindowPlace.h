#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

// The main window's place and size as the window-parameter file holds them: four numbers that
// nothing has checked, so every sum over them is worked in 64 bits.
struct WindowPlace
{
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;
};

// The rectangle a stored place gives on a screen whose available area is `available`: a width or
// height of 0 or below takes the fallback size; the size is bounded to what the area can show
// and to at least `minimum`; the window is moved until it lies wholly inside the area (its
// top-left corner inside it when even the minimum is larger than the area).
QRect FitWindowPlace(const WindowPlace& wanted, const QRect& available, const QSize& minimum,
                     const QSize& fallback);

// The place as a QRect without overflow: every value is brought into a range in which
// left + width and top + height stay representable.
QRect SaturatedRect(const WindowPlace& place);
