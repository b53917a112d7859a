/*
 * Chooses a text colour for an item view from a palette and gives the view an adjusted copy of
 * that palette. Luminance underlies it all: it decides whether the palette counts as dark, and the
 * contrast ratio built on it decides how far the link colour is lightened.
 */
#include "gui/list/ListLook.h"

#include <QAbstractItemView>

#include <algorithm>
#include <cmath>

namespace {

double Channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) +
           0.0722 * Channel(rgb.blueF());
}

constexpr double kLeastContrast = 4.5;

} // namespace

namespace ListLook {

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDark(const QPalette& palette)
{
    return Luminance(palette.color(QPalette::Active, QPalette::Base)) <
           Luminance(palette.color(QPalette::Active, QPalette::Text));
}

QColor TextColor(const QPalette& palette)
{
    if (!IsDark(palette))
        return QColor(Qt::blue);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor alternate = palette.color(QPalette::Active, QPalette::AlternateBase);
    // The worse of the two row backgrounds counts, so a colour passes only when it reads on both.
    auto least = [&](const QColor& text) {
        return std::min(ContrastRatio(text, base), ContrastRatio(text, alternate));
    };
    QColor colour = palette.color(QPalette::Active, QPalette::Link);
    // Towards white in small steps, keeping the hue, until the text reads well on both kinds of
    // row.
    for (int step = 0; step < 20 && least(colour) < kLeastContrast; ++step) {
        // A channel at 0 goes to 0.15, then 0.2775. After 20 steps the colour is taken as it is,
        // whatever its ratio.
        colour = QColor::fromRgbF(colour.redF() + (1.0f - colour.redF()) * 0.15f,
                                  colour.greenF() + (1.0f - colour.greenF()) * 0.15f,
                                  colour.blueF() + (1.0f - colour.blueF()) * 0.15f);
    }
    return colour;
}

void Apply(QAbstractItemView& list, const QPalette& palette)
{
    // Built from the palette passed in, not the view's own, so a second call does not lighten the
    // text again.
    QPalette look = palette;
    const QColor text = TextColor(palette);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        look.setColor(group, QPalette::Text, text);
    // Keep the selection visible when the list loses the focus.
    look.setColor(QPalette::Inactive, QPalette::Highlight,
                  palette.color(QPalette::Active, QPalette::Highlight));
    look.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  palette.color(QPalette::Active, QPalette::HighlightedText));
    list.setPalette(look);
    list.setAlternatingRowColors(true);
}

} // namespace ListLook
