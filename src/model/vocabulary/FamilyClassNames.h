// The names of the OS/2 table's classification fields as the Font
// Properties panel lists them: weight class, width class and the IBM font
// family class and subclass.
#pragma once

#include <QString>
#include <QStringList>

namespace vt {

// "100 - Thin" to "1000 - Fat": each item starts with its value.
const QStringList &WeightClassItems();
// usWidthClass 1 to 9 at positions 0 to 8.
const QStringList &WidthClassItems();
// Classes 0 to 14 at their positions.
const QStringList &FamilyClassNames();
// The subclasses of a class; position 0 is always "No Classification" and
// the position of an entry is its subclass number, except the last
// "Miscellaneous", which stands for 15.
const QStringList &FamilySubclassNames(int aClass);
// The subclass number of an entry of FamilySubclassNames (-1 for none) and
// the entry of a subclass number (-1 when the class has none).
int FamilySubclassAt(int aClass, int aPosition);
int FamilySubclassPosition(int aClass, int aSubclass);

} // namespace vt
