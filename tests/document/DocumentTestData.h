// The reference data (Unicode properties, glyph-name lists) the document
// tests need, loaded once per test binary.
#pragma once

#include "document/FontContainer.h"
#include "framework/System.h"
#include "model/outlines/TrueTypePoint.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "model/vocabulary/FontDataTypes.streamfields.h"
#include "model/vocabulary/dmGlobalNon.h"
#include "support/ReferenceData.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace vt::test {

class ReferenceDataEnvironment : public ::testing::Environment {
public:
    void SetUp() override { fData = std::make_unique<TLoadedReferenceData>(); }
    void TearDown() override { fData.reset(); }

private:
    std::unique_ptr<TLoadedReferenceData> fData;
};

inline void EnsureReferenceData()
{
    static const bool once = [] {
        ::testing::AddGlobalTestEnvironment(new ReferenceDataEnvironment);
        return true;
    }();
    Q_UNUSED(once);
}

// Every test program with a unit that includes this header loads the data
// before its tests: one registration however its units are compiled together.
inline const bool kReferenceDataRegistered = (EnsureReferenceData(), true);

// A glyph named and mapped, added inside the caller's bracket.
inline TGlyphContainer *AddMapped(TFontContainer &aFont, const QString &aName, QList<qint32> aCodepoints = {})
{
    TGlyphContainer *glyph = aFont.AddGlyph(aName);
    aFont.AddCharacters(aCodepoints, glyph->GetGlyphIndex());
    return glyph;
}

// The outline record of the older project generations: one closed triangle
// (100,0) (500,0) (300,700); up to version 1 followed by a left side bearing
// of 40 and an advance of 640.
inline QByteArray LegacyOutlineRecord(int aVersion)
{
    QByteArray bytes;
    QBuffer s(&bytes);
    s.open(QIODevice::WriteOnly);
    fdt::WriteUInt16(s, 1); // a simple outline
    for (int i = 0; i < 4; ++i)
        fdt::WriteDouble(s, 0);
    fdt::WriteUInt32(s, 1);
    fdt::WriteUInt16(s, quint16(bcQuadraticTTF));
    if (aVersion > 2)
        fdt::WriteByte(s, 1);
    fdt::WriteUInt32(s, 3);
    {
        fdt::TStreamWriter points(s);
        for (auto [x, y] : {std::pair{100, 0}, {500, 0}, {300, 700}})
            TTrueTypePoint(TCoordinatePoint{double(x), double(y)}, true).SaveToProjectStream(points);
    }
    fdt::WriteMemoryStream(s, QByteArray());
    if (aVersion >= 4)
        fdt::WriteByte(s, 0);
    if (aVersion <= 1) {
        fdt::WriteInt32(s, 40);
        fdt::WriteInt32(s, 640);
    }
    return bytes;
}

} // namespace vt::test
