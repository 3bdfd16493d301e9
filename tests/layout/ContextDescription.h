// Context and chained-context rules as one line of text each, for comparing
// what a lookup holds with what a test expects.
#pragma once

#include "layout/ContextLookup.h"

#include <QStringList>

namespace vt::test {

// "[1 2] * [3]": each class's glyphs, "*" for a class of the system.
inline QString Describe(const TGlyphClassReferenceList &aList)
{
    QStringList classes;
    for (const auto &c : aList) {
        if (c->Source() == gcsSystem) {
            classes << QStringLiteral("*");
            continue;
        }
        QStringList glyphs;
        for (int g : c->Glyphs())
            glyphs << QString::number(g);
        classes << QLatin1Char('[') + glyphs.join(QLatin1Char(' ')) + QLatin1Char(']');
    }
    return classes.join(QLatin1Char(' '));
}

// "backtrack | input | lookahead | sequence:lookup ..." per rule.
inline QString Describe(const TAbstractContextBaseLookupSub &aSub)
{
    QStringList rules;
    for (const auto &rule : aSub.Rules()) {
        QStringList records;
        for (const auto &record : rule->SubstTables())
            records << QStringLiteral("%1:%2").arg(record->Sequence()).arg(record->Table() ? record->Table()->Id234() : -1);
        rules << Describe(rule->BackTrack()) + QStringLiteral(" | ") + Describe(rule->Input()) + QStringLiteral(" | ")
                     + Describe(rule->LookAhead()) + QStringLiteral(" | ") + records.join(QLatin1Char(' '));
    }
    return rules.join(QStringLiteral("; "));
}

} // namespace vt::test
