// The reference data (Unicode properties, glyph-name lists) the document
// tests need, loaded once per test binary.
#pragma once

#include "document/FontContainer.h"
#include "framework/System.h"
#include "model/vocabulary/dmGlobalNon.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace vt::test {

class ReferenceDataEnvironment : public ::testing::Environment {
public:
    // The data-path search finds the checkout's files in the settings folder
    // of the test's private home.
    void SetUp() override
    {
        const QString settings = TSystemUtils::GetSettingsFolder();
        QDir().mkpath(settings + QStringLiteral("/Unicode"));
        for (const char *name : {"Unicode/UnicodeData.txt", "Unicode/Blocks.txt", "Unicode/Scripts.txt",
                                 "Unicode/ArabicShaping.txt", "glyphlist.dat", "glyphnameslegacy.dat", "vendor.dat"}) {
            const QString target = settings + u'/' + QLatin1String(name);
            QFile::remove(target);
            QFile::copy(sourcePath(QStringLiteral("data/") + QLatin1String(name)), target);
        }
        fModule = std::make_unique<TdmGlobalNon>();
        fModule->InitFontData();
    }
    void TearDown() override { fModule.reset(); }

private:
    std::unique_ptr<TdmGlobalNon> fModule;
};

inline void EnsureReferenceData()
{
    static const bool once = [] {
        ::testing::AddGlobalTestEnvironment(new ReferenceDataEnvironment);
        return true;
    }();
    Q_UNUSED(once);
}

// A glyph named and mapped, added inside the caller's bracket.
inline TGlyphContainer *AddMapped(TFontContainer &aFont, const QString &aName, QList<qint32> aCodepoints = {})
{
    TGlyphContainer *glyph = aFont.AddGlyph(aName);
    aFont.AddCharacters(aCodepoints, glyph->GetGlyphIndex());
    return glyph;
}

} // namespace vt::test
