// Builders shared by the variation tests: axes with limits and maps, and
// in-memory streams.
#pragma once

#include "model/variations/VariationAxes.h"

#include <QBuffer>
#include <QByteArray>
#include <functional>
#include <initializer_list>
#include <utility>

namespace vt::test {

inline TVariationAxis *AddAxis(TVariationAxes &aAxes, const char *aTag, double aMin, double aDef, double aMax,
                               std::initializer_list<std::pair<double, double>> aMaps = {})
{
    TVariationAxis *axis = aAxes.AddVariationAxis();
    axis->InitByTag(QString::fromLatin1(aTag));
    axis->minValue = aMin;
    axis->defaultValue = aDef;
    axis->maxValue = aMax;
    for (const auto &[from, to] : aMaps)
        axis->AddMap(from, to);
    return axis;
}

// The bytes a writer puts into a fresh buffer.
inline QByteArray Written(const std::function<void(QIODevice &)> &aWrite)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    aWrite(buffer);
    return bytes;
}

// Runs a reader over a copy of the bytes; answers the bytes it left unread.
inline qint64 ReadFrom(const QByteArray &aBytes, const std::function<void(QIODevice &)> &aRead)
{
    QByteArray copy = aBytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    aRead(buffer);
    return buffer.size() - buffer.pos();
}

} // namespace vt::test
