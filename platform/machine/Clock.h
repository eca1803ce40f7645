#pragma once

#include <QDate>
#include <QDateTime>

// The one source of today's date and time. Tests fix it so that date rules
// (price validity, accounting periods, print dates) are repeatable.
namespace Clock {

QDateTime now();
QDate today();

// Freezes the clock at `at` until reset(); an invalid value unfreezes it.
void setFixed(const QDateTime &at);
void reset();

} // namespace Clock
