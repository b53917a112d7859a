/*
 * Answers today's date from a process-wide override while one is set, otherwise from the system
 * clock, also as locale text.
 */
#include "core/platform/Clock.h"

#include "core/platform/Text.h"

#include <QLocale>

namespace Clock {

namespace {
std::optional<QDate> fixedDate;
}

QDate CurrentDate()
{
    return fixedDate ? *fixedDate : QDate::currentDate();
}

std::string Today()
{
    return Text::FromQString(QLocale().toString(CurrentDate(), QLocale::ShortFormat));
}

void SetFixedDate(std::optional<QDate> date)
{
    fixedDate = date;
}

} // namespace Clock
