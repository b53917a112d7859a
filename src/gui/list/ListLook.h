#pragma once

#include <QColor>
#include <QPalette>

class QAbstractItemView;

// How the link list looks on the desktop's palette.
namespace ListLook {

// The contrast ratio of two colours as accessibility guidelines measure it: from 1 (the same
// luminance) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Whether a palette is a dark one: its base (the list's background) darker than its text.
bool IsDark(const QPalette& palette);

// The colour of the list's text: blue on a light palette; on a dark one the palette's link
// colour, lightened where it would read too faintly on the rows, plain or alternating (a ratio
// under 4.5).
QColor TextColor(const QPalette& palette);

// Gives the list that text colour on `palette`, alternating row colours, and a selection that
// stays as visible when the list loses the focus.
void Apply(QAbstractItemView& list, const QPalette& palette);

} // namespace ListLook
