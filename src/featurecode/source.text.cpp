#include "featurecode/source.text.h"

#include <QStringDecoder>

namespace vt {

QString DecodeFeatureSource(const QByteArray &aBytes)
{
    const auto encoding = QStringConverter::encodingForData(aBytes);
    // The decoder drops an initial byte-order mark.
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(aBytes);
}

} // namespace vt
