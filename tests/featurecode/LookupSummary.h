// The lookups of a feature set in one line, for comparing what two compiles made.
#pragma once

#include "layout/OpenTypeFeatureSet.h"

#include <QString>
#include <QStringList>

namespace vt::test {

// "name:kind:items per subtable" for each lookup, in list order.
inline QString LookupSummary(const TOpenTypeFeatureSet &aSet)
{
    QStringList parts;
    for (const auto &lookup : aSet.Lookups()) {
        QStringList items;
        for (const auto &sub : lookup->SubTables())
            items << QString::number(sub->GetItemCount());
        parts << QStringLiteral("%1:%2:%3").arg(lookup->Name()).arg(lookup->LookupKind()).arg(items.join(u'+'));
    }
    return parts.join(u' ');
}

} // namespace vt::test
