// Feature sources and their include files are UTF-8 unless a byte-order
// mark says otherwise.
#pragma once

#include <QByteArray>
#include <QString>

namespace vt {

QString DecodeFeatureSource(const QByteArray &aBytes);

} // namespace vt
