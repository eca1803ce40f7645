/*
 * now() returns the frozen time while g_fixed is valid and the system's time otherwise; today()
 * follows now(), and reset() clears the freeze.
 */
#include "platform/machine/Clock.h"

namespace {
QDateTime g_fixed;
}

namespace Clock {

QDateTime now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setFixed(const QDateTime &at)
{
    g_fixed = at;
}

void reset()
{
    g_fixed = QDateTime();
}

} // namespace Clock
