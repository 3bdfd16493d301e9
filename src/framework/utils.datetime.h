// Date-time values as the program stores and shows them: a day count since
// 1899-12-30 with the time of day as the fraction (local wall-clock time), and
// their text forms through patterns of yyyy, yy, mm, m, mmm, mmmm, dd, d,
// ddd, dddd, hh, h, nn, n, ss, s, zzz, z and am/pm. As usual for these
// patterns, m or mm right after an hour means minutes; text in double or
// single quotes is copied as it is. Names of months and days are English, so
// texts never depend on the machine's locale.
#pragma once

#include <QDateTime>
#include <QString>

namespace vt {

using TDateTime = double;

// 1899-12-30 00:00 is 0.0.
TDateTime Now();
TDateTime EncodeDate(int aYear, int aMonth, int aDay);
TDateTime EncodeTime(int aHour, int aMinute, int aSecond, int aMilliSecond);
TDateTime EncodeDateTime(int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond, int aMilliSecond);

struct TDateTimeParts {
    int fYear = 1899, fMonth = 12, fDay = 30;
    int fHour = 0, fMinute = 0, fSecond = 0, fMilliSecond = 0;
    int fDayOfWeek = 6; // 0 Sunday .. 6 Saturday
};
// The parts of a value, rounded to the millisecond.
TDateTimeParts DecodeDateTime(TDateTime aValue);

TDateTime DateTimeFromQDateTime(const QDateTime &aValue);
QDateTime QDateTimeFromDateTime(TDateTime aValue);

QString FormatDateTime(const QString &aPattern, TDateTime aValue);

} // namespace vt
