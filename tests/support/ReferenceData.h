// The reference data the program loads at its start (Unicode properties,
// glyph-name lists), loaded for as long as the object lives.
#pragma once

#include "framework/System.h"
#include "model/vocabulary/dmGlobalNon.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>

namespace vt::test {

class TLoadedReferenceData {
public:
    // The data-path search finds the checkout's files in the settings folder
    // of the test's private home.
    TLoadedReferenceData()
    {
        const QString settings = TSystemUtils::GetSettingsFolder();
        QDir().mkpath(settings + QStringLiteral("/Unicode"));
        for (const char *name : {"Unicode/UnicodeData.txt", "Unicode/Blocks.txt", "Unicode/Scripts.txt",
                                 "Unicode/ArabicShaping.txt", "glyphlist.dat", "glyphnameslegacy.dat", "vendor.dat"}) {
            const QString target = settings + u'/' + QLatin1String(name);
            QFile::remove(target);
            QFile::copy(sourcePath(QStringLiteral("data/") + QLatin1String(name)), target);
        }
        fModule.InitFontData();
    }
    TLoadedReferenceData(const TLoadedReferenceData &) = delete;
    TLoadedReferenceData &operator=(const TLoadedReferenceData &) = delete;

private:
    TdmGlobalNon fModule;
};

} // namespace vt::test
