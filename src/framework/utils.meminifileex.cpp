/*
 * Counts nested update brackets and raises the change event after a write only when none is open.
 */
#include "framework/utils.meminifileex.h"

namespace vt {

void TMemIniFileEx::Changed()
{
    if (fOnChange)
        fOnChange(*this);
}

void TMemIniFileEx::BeginUpdate()
{
    ++fUpdateCount;
}

void TMemIniFileEx::EndUpdate()
{
    --fUpdateCount;
    if (fUpdateCount == 0)
        Changed();
}

void TMemIniFileEx::EndUpdateNoNotify()
{
    // Even when this closes the outermost bracket, writes made inside it stay unannounced.
    --fUpdateCount;
}

void TMemIniFileEx::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    TMemIniFile::WriteString(Section, Ident, Value);
    if (Section != QLatin1String("temp") && fUpdateCount == 0)
        Changed();
}

} // namespace vt
