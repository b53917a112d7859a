#pragma once

#include <QDate>

#include <optional>
#include <string>

// Today's date as links store it: the locale's short date format. Tests fix the date.
namespace Clock {

std::string Today();
QDate CurrentDate();
void SetFixedDate(std::optional<QDate> date);

} // namespace Clock
