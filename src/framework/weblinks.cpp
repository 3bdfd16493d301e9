/*
 * Maps page indexes to fixed addresses and hands addresses to the desktop, with the program's own
 * pages taking the same path through OpenAddress and its scheme check as an address passed in from
 * elsewhere.
 */
#include "framework/weblinks.h"

#include "framework/System.h"

#include <QDesktopServices>
#include <QUrl>

namespace vt {

namespace {

// Indexes without a case, such as wpHome or the unused 3, 4 and 8, fall to the default and give
// the home page, so a stray index still yields a usable address.
QString PagePath(int aIndex)
{
    switch (aIndex) {
    case wpSupport:
        return QStringLiteral("https://veltrane.example.org/support/");
    case wpNews:
        return QStringLiteral("https://veltrane.example.org/news/");
    case wpDownload:
        return QStringLiteral("https://veltrane.example.org/download/");
    case wpOfficialDownload:
        return QStringLiteral("https://veltrane.example.org/download/official/");
    case wpForum:
        return QStringLiteral("https://veltrane.example.org/forum/");
    case wpProduct:
        return QStringLiteral("https://veltrane.example.org/veltrane/");
    case wpQuestions:
        return QStringLiteral("https://veltrane.example.org/veltrane/faq/");
    case wpUserManual:
        return QStringLiteral("https://veltrane.example.org/veltrane/manual/");
    case wpFontManager:
        return QStringLiteral("https://veltrane.example.org/pellorin/");
    case wpSupportMail:
        return QStringLiteral("mailto:support@veltrane.example.org");
    default:
        return QStringLiteral("https://veltrane.example.org/");
    }
}

} // namespace

QString WebPageAddress(int aIndex, bool aWithQuery)
{
    const QString address = PagePath(aIndex);
    // In a mailto address, what follows the question mark is read as mail header fields, so the
    // query is left off there.
    if (!aWithQuery || aIndex == wpSupportMail)
        return address;
    return address + QStringLiteral("?plt=other&prod=vx&ver=") + TSystemUtils::AppVersion();
}

bool IsOpenableAddress(const QString &aAddress)
{
    // Strict mode reports malformed text as invalid instead of repairing it.
    const QUrl url(aAddress.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

bool OpenAddress(const QString &aAddress)
{
    // Trims and parses exactly as the check did, so the address opened is the one that was
    // checked.
    return IsOpenableAddress(aAddress) && QDesktopServices::openUrl(QUrl(aAddress.trimmed(), QUrl::StrictMode));
}

bool OpenWebPage(int aIndex, bool aWithQuery)
{
    return OpenAddress(WebPageAddress(aIndex, aWithQuery));
}

} // namespace vt
