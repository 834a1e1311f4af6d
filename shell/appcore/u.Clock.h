// The program's one answer to "what is today": the save stamp of a plan, the one-off editor's
// default date and the dates printed on reports all ask here, so tests can fix the date.
#pragma once

#include <QDate>

class TClock {
public:
    // The date set by SetToday, otherwise the system's local date.
    static QDate Today();
    // Fixes "today" (tests); an invalid date returns to the system clock.
    static void SetToday(const QDate& date);

private:
    static QDate FFixed;
};
