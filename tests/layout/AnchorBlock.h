// Builds an old project's anchor block field by field, for the tests of the
// anchor manager and of the project reader.
#pragma once

#include "layout/FeatureSetStream.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QtEndian>

namespace vt::test {

class TAnchorBlock {
public:
    TAnchorBlock &I32(qint32 v) { fss::WriteI32(fBuffer, v); return *this; }
    TAnchorBlock &U8(quint8 v) { fss::WriteU8(fBuffer, v); return *this; }
    TAnchorBlock &BE16(int v)
    {
        const quint16 be = qToBigEndian(quint16(v));
        fBuffer.write(reinterpret_cast<const char *>(&be), 2);
        return *this;
    }
    // The old class list: entry 0 is the cursive class.
    TAnchorBlock &Classes(const QStringList &aNames)
    {
        I32(int(aNames.size()) + 1).I32(0);
        for (const QString &name : aNames) {
            I32(int(name.size()));
            fBuffer.write(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
        }
        return *this;
    }
    TAnchorBlock &Internal(int aX, int aY) { return BE16(1).BE16(aX).BE16(aY); }
    // Version 2: glyph, project anchor list, class, flags.
    TAnchorBlock &RecordV2(int aGlyph, QList<QPair<int, int>> aAnchors, int aClass, int aFlags)
    {
        I32(aGlyph).I32(int(aAnchors.size()));
        for (const auto &a : aAnchors)
            U8(0).Internal(a.first, a.second);
        return I32(aClass).I32(aFlags);
    }
    QByteArray Bytes() const { return fBuffer.data(); }

    TAnchorBlock() { fBuffer.open(QIODevice::WriteOnly); }

private:
    QBuffer fBuffer;
};

} // namespace vt::test
