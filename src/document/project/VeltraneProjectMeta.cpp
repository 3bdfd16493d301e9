/*
 * Keeps an INI in memory and stamps it through one helper: construction stamps the first section,
 * each save stamps the other just before writing, and a load goes straight into the same INI.
 */
#include "document/project/VeltraneProjectMeta.h"

#include "framework/System.h"
#include "framework/helpers.inifiles.h"

#include <QDateTime>
#include <QLocale>

namespace vt {

TVeltraneProjectMeta::TVeltraneProjectMeta()
{
    WriteSection(QStringLiteral("initial"));
}

void TVeltraneProjectMeta::WriteSection(const QString &aSection)
{
    fIni.WriteInteger(aSection, QStringLiteral("metaversion"), 1);
    fIni.WriteString(aSection, QStringLiteral("vxversion"), TSystemUtils::AppVersion());
    // The time is text in the system locale's short format, so its form differs between machines.
    fIni.WriteString(aSection, QStringLiteral("saved"),
                     QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
}

void TVeltraneProjectMeta::LoadFromStream(QIODevice &aStream)
{
    LoadIniFromStream(fIni, aStream);
}

void TVeltraneProjectMeta::SaveToStream(QIODevice &aStream)
{
    WriteSection(QStringLiteral("current"));
    SaveIniToStream(fIni, aStream);
}

} // namespace vt
