/*
 * Today answers the fixed date while it is valid, otherwise the system date.
 */
#include "u.Clock.h"

QDate TClock::FFixed;

QDate TClock::Today() { return FFixed.isValid() ? FFixed : QDate::currentDate(); }

void TClock::SetToday(const QDate& date) { FFixed = date; }
