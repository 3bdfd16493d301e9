// The value forms the font property actions share: the records they store
// values in beside the plain stream fields (16.16 values big-endian, PANOSE
// as its ten bytes), the PANOSE digits by position, and the text forms a
// script gives a property change ("property=ufpFontUnitsPerEm value=1000
// index=0") or a whole name list ("names=1033:Bold;1031:Fett") in.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QIODevice>
#include <QString>

namespace vt {

class TActionFields;
class TSingleNameList;

void WriteFixedRecord(QIODevice &aStream, const TFixedRec &aValue);
TFixedRec ReadFixedRecord(QIODevice &aStream);
void WritePanoseRecord(QIODevice &aStream, const TPanose &aPanose);
TPanose ReadPanoseRecord(QIODevice &aStream);

// A property by its ufp... name or number.
void BindFontProperty(TActionFields &aFields, const QString &aName, TUniversalFontProperty &aProperty);
// "property" (an ufp... name or number), "value" and "index". The value text
// fills every value field it reads as: the text itself, a flag ("true",
// "false", 1, 0), an integer (decimal or 0x hexadecimal), a real and the 16.16
// value of it, up to four comma-separated range words, and a PANOSE of ten
// comma-separated digits; the property decides which one is used.
void DescribeChangedFontData(TActionFields &aFields, TChangedFontData &aData);
// LANGID:TEXT entries separated by ";"; the list is replaced as a whole.
void BindNameList(TActionFields &aFields, const QString &aName, TSingleNameList &aList);

} // namespace vt
