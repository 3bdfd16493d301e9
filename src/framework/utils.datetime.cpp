/*
 * Converts between day-count values, calendar parts, QDateTime and text built from patterns. Split
 * is the common way in: DecodeDateTime and QDateTimeFromDateTime take days and milliseconds from
 * it, and FormatDateTime works on the decoded parts. In the other direction the time fraction is
 * added to the day count, or subtracted for days before the epoch, which is the form Split
 * expects. FormatDateTime scans its pattern from left to right and carries one flag, so that m can
 * mean month or minute.
 */
#include "framework/utils.datetime.h"

#include <cmath>

namespace vt {

namespace {

constexpr qint64 kMsPerDay = 86400000;
const QDate kEpoch(1899, 12, 30);

const char *const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
const char *const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A negative value counts its days backwards but keeps a positive time of
// day (-1.25 is 1899-12-29 06:00).
void Split(TDateTime aValue, qint64 &aDays, qint64 &aMs)
{
    // Truncation goes towards zero, so -1.25 splits into day -1 and a fraction whose absolute
    // value, 0.25, is 06:00.
    const double days = std::trunc(aValue);
    aDays = qint64(days);
    aMs = qint64(std::llround(std::fabs(aValue - days) * double(kMsPerDay)));
    // Rounding can reach a full day: 1.9999999999 gives 86400000 ms, which must become day 2 at
    // 00:00, because callers rely on a time below 24 hours.
    if (aMs >= kMsPerDay) {
        aMs -= kMsPerDay;
        aDays += aValue < 0 ? -1 : 1;
    }
}

QString Padded(int aValue, int aWidth)
{
    // The width is a minimum; a longer number is not cut.
    return QString::number(aValue).rightJustified(aWidth, QLatin1Char('0'));
}

} // namespace

TDateTime EncodeDate(int aYear, int aMonth, int aDay)
{
    // QDate::daysTo returns 0 when a date is invalid, so an impossible date such as 30 February
    // encodes as 0.
    return double(kEpoch.daysTo(QDate(aYear, aMonth, aDay)));
}

TDateTime EncodeTime(int aHour, int aMinute, int aSecond, int aMilliSecond)
{
    // The parts are summed as whole milliseconds and divided once: 06:00 is 21600000 / 86400000 =
    // 0.25. Ranges are not checked.
    return double(((aHour * 60 + aMinute) * 60 + aSecond) * 1000 + aMilliSecond) / double(kMsPerDay);
}

TDateTime EncodeDateTime(int aYear, int aMonth, int aDay, int aHour, int aMinute, int aSecond, int aMilliSecond)
{
    const TDateTime date = EncodeDate(aYear, aMonth, aDay);
    const TDateTime time = EncodeTime(aHour, aMinute, aSecond, aMilliSecond);
    // Before the epoch the time is subtracted, so 1899-12-29 06:00 becomes -1 - 0.25 = -1.25,
    // which Split reads back correctly.
    return date < 0 ? date - time : date + time;
}

TDateTimeParts DecodeDateTime(TDateTime aValue)
{
    qint64 days = 0, ms = 0;
    Split(aValue, days, ms);
    const QDate date = kEpoch.addDays(days);
    TDateTimeParts parts;
    parts.fYear = date.year();
    parts.fMonth = date.month();
    parts.fDay = date.day();
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0, as the day-name
    // tables need.
    parts.fDayOfWeek = date.dayOfWeek() % 7;
    parts.fHour = int(ms / 3600000);
    parts.fMinute = int(ms / 60000 % 60);
    parts.fSecond = int(ms / 1000 % 60);
    parts.fMilliSecond = int(ms % 1000);
    return parts;
}

TDateTime DateTimeFromQDateTime(const QDateTime &aValue)
{
    // The values hold wall-clock time, so a UTC or zoned input is converted before its date and
    // time are read.
    const QDateTime local = aValue.toLocalTime();
    const qint64 days = kEpoch.daysTo(local.date());
    const double time = double(local.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    return days < 0 ? double(days) - time : double(days) + time;
}

QDateTime QDateTimeFromDateTime(TDateTime aValue)
{
    qint64 days = 0, ms = 0;
    Split(aValue, days, ms);
    // Split keeps the milliseconds below one day, which QTime needs to be valid. Without a time
    // zone argument the result is local time.
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

TDateTime Now()
{
    return DateTimeFromQDateTime(QDateTime::currentDateTime());
}

QString FormatDateTime(const QString &aPattern, TDateTime aValue)
{
    const TDateTimeParts p = DecodeDateTime(aValue);
    QString out;
    const int n = aPattern.size();
    bool lastWasHour = false;
    // Length of the run of one letter starting at i, ignoring case, so "yyYY" counts as four.
    auto runOf = [&](int i) {
        int j = i;
        const QChar c = aPattern[i].toLower();
        while (j < n && aPattern[j].toLower() == c)
            ++j;
        return j - i;
    };
    for (int i = 0; i < n;) {
        const QChar c = aPattern[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = i + 1;
            // Without a closing quote, the rest of the pattern is copied. Quoted text leaves
            // lastWasHour alone, so an m after it can still mean minutes.
            while (j < n && aPattern[j] != c)
                out += aPattern[j++];
            i = j + 1;
            continue;
        }
        // Must be tested before the single letters, or the m in "am/pm" would be replaced by a
        // month or minute.
        if (lower == QLatin1Char('a') && (aPattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0)) {
            out += p.fHour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 5;
            continue;
        }
        // Other characters are taken one at a time, so repeated separators are all copied.
        const int run = (lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d') ||
                         lower == QLatin1Char('h') || lower == QLatin1Char('n') || lower == QLatin1Char('s') ||
                         lower == QLatin1Char('z'))
                            ? runOf(i)
                            : 1;
        // Searches forwards and backwards from i, so the marker switches hours to the 12-hour
        // clock whether it stands after or before them.
        const bool twelveHour = aPattern.indexOf(QLatin1String("am/pm"), i, Qt::CaseInsensitive) >= 0 ||
                                aPattern.lastIndexOf(QLatin1String("am/pm"), i, Qt::CaseInsensitive) >= 0;
        switch (lower.unicode()) {
        case 'y':
            // Three letters already give the full year; only y and yy shorten 2024 to 24.
            out += run <= 2 ? Padded(p.fYear % 100, 2) : Padded(p.fYear, 4);
            break;
        case 'm':
            // Three or more letters name the month even right after an hour.
            if (lastWasHour && run <= 2)
                out += run == 1 ? QString::number(p.fMinute) : Padded(p.fMinute, 2);
            else if (run == 1)
                out += QString::number(p.fMonth);
            else if (run == 2)
                out += Padded(p.fMonth, 2);
            else if (run == 3)
                out += QLatin1String(kShortMonths[p.fMonth - 1]);
            else
                out += QLatin1String(kLongMonths[p.fMonth - 1]);
            break;
        case 'd':
            if (run == 1)
                out += QString::number(p.fDay);
            else if (run == 2)
                out += Padded(p.fDay, 2);
            else if (run == 3)
                out += QLatin1String(kShortDays[p.fDayOfWeek]);
            else
                out += QLatin1String(kLongDays[p.fDayOfWeek]);
            break;
        case 'h': {
            int hour = p.fHour;
            if (twelveHour) {
                // Hour 13 becomes 1, while 0 and 12 both leave a remainder of 0 and are shown as
                // 12.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += run == 1 ? QString::number(hour) : Padded(hour, 2);
            break;
        }
        case 'n':
            out += run == 1 ? QString::number(p.fMinute) : Padded(p.fMinute, 2);
            break;
        case 's':
            out += run == 1 ? QString::number(p.fSecond) : Padded(p.fSecond, 2);
            break;
        case 'z':
            // Only zzz pads: 7 ms is "7" with z or zz and "007" with zzz.
            out += run < 3 ? QString::number(p.fMilliSecond) : Padded(p.fMilliSecond, 3);
            break;
        default:
            out += c;
            break;
        }
        // Separators keep the flag and other letters clear it. In "hh:mm dd.mm" the first mm
        // follows the hour and gives minutes; it clears the flag, so the second gives the month:
        // "14:05 09.03".
        if (lower == QLatin1Char('h'))
            lastWasHour = true;
        else if (lower.isLetter())
            lastWasHour = false;
        i += run;
    }
    return out;
}

} // namespace vt
