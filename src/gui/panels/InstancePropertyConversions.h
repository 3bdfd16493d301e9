// How the Instances page reads its classification fields: weight and width
// class, the family class pair and the PANOSE value. Each gives false (no
// change) for a field that holds nothing usable.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QString>

namespace vt {

// The leading integer of the text ("375 - Custom" gives 375). The OS/2
// weight class is 16 bits and defined from 1 to 1000: a value outside that
// range gives no change rather than a wrapped one.
bool ReadWeightClass(const QString &aText, TChangedFontData &aData);
// The position of the weight class item that starts with aValue, -1 for none.
int WeightClassItemIndex(int aValue);
// The chosen position + 1.
bool ReadWidthClass(int aPosition, TChangedFontData &aData);
// The chosen class, and the subclass number of the entry chosen among the
// subclasses of aShownClass (the class the subclass list was filled for);
// -1 for no subclass.
bool ReadFamilyClass(int aClassPosition, int aShownClass, int aSubclassPosition, TChangedFontData &aData);

// "2-11-6-…": ten parts cut at "-" (the tenth keeps the rest); a part that
// is not a number from 0 to 255 gives 0. Hexadecimal parts when aHexadecimal.
bool ReadPanoseText(const QString &aText, bool aHexadecimal, TChangedFontData &aData);
QString PanoseText(const TPanose &aPanose, bool aHexadecimal);

} // namespace vt
