// Helpers of the table tests: a warning listener for the lifetime of a test,
// and reading a table class from bytes.
#pragma once

#include "framework/UnitWarningCollector.h"
#include "sfnt/FontTable.h"

#include <QStringList>

namespace vt::test {

// Collects every warning reported while it lives.
class TWarningCapture {
public:
    TWarningCapture()
    {
        TWarningCollector::SetListener([this](const QString &text) { fWarnings << text; });
    }
    ~TWarningCapture() { TWarningCollector::SetListener({}); }
    const QStringList &Warnings() const { return fWarnings; }
    bool Contains(const QString &text) const { return fWarnings.contains(text); }

private:
    QStringList fWarnings;
};

// Bytes from hex digits; blanks are ignored.
inline QByteArray Hex(const char *digits)
{
    return QByteArray::fromHex(QByteArray(digits).replace(' ', ""));
}

template <class T> void LoadTable(T &aTable, const QByteArray &aBytes)
{
    aTable.LoadFromBytes(aBytes);
}

} // namespace vt::test
