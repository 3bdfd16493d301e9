/*
 * Stateless text checks that tell which of two versions is higher, whether an edition fits and
 * what a download is called on disk.
 */
#include "services/update/utils.downloader.h"

#include "framework/System.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace vt {

namespace {

int VersionPart(const QString &aText)
{
    bool ok = false;
    const int value = aText.toInt(&ok);
    return ok ? value : -1;
}

} // namespace

int CompareVersions(const QString &aA, const QString &aB)
{
    const QStringList a = aA.split(QLatin1Char('.'));
    const QStringList b = aB.split(QLatin1Char('.'));
    const qsizetype count = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < count; ++i) {
        // Parts compare as numbers, so "1.10" is above "1.9"; in "1.x" against "1.0" the x counts
        // as -1 and makes the first text lower.
        const int left = VersionPart(a[i]);
        const int right = VersionPart(b[i]);
        if (left > right)
            return 1;
        if (left < right)
            return -1;
    }
    return 0;
}

bool IsMatchingArchitecture(const QString &aArchitecture)
{
    return aArchitecture.isEmpty() || aArchitecture == QLatin1String("x86");
}

QString DownloadFileName(const QString &aURL)
{
    const QString segment = QUrl(aURL).fileName(QUrl::FullyDecoded);
    // Decoding can bring in characters such as the colon from %3A, so the name is made valid only
    // after it.
    const QString name = segment.trimmed().isEmpty() ? QString() : TSystemUtils::GetValidFileName(segment);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("VeltraneUpdate");
    return name;
}

} // namespace vt
