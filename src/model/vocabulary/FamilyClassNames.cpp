/*
 * Holds the lists of display names for the weight, width and family classification fields, and
 * converts between a subclass number and its row in the list. Each list is built once, on the
 * first call of its function, and handed out by reference, so callers share one copy that lives
 * until the program ends. The two conversions read the same subclass lists the caller displays,
 * and one searches with the help of the other, so a changed list changes both together. The order
 * of the entries therefore carries meaning: inserting or moving one renumbers those after it.
 */
#include "model/vocabulary/FamilyClassNames.h"

#include <QList>
#include <utility>

namespace vt {

namespace {

// Subclass number of a closing "Miscellaneous" entry, whatever its row: row 3 of class 2 and row
// 11 of class 8 both give 15.
constexpr int MiscellaneousSubclass = 15;

// The one-entry list shared by the classes that have no subclasses of their own and by class
// numbers outside the known range.
const QStringList &SubclassesWithout()
{
    static const QStringList names{QStringLiteral("No Classification")};
    return names;
}

} // namespace

const QStringList &WeightClassItems()
{
    // The row does not yield the value by multiplication: row 8 is 900, but row 9 is 950 and row
    // 10 is 1000. A caller needs the number at the start of the text.
    static const QStringList items{
        QStringLiteral("100 - Thin"),          QStringLiteral("200 - Extra-light (Ultra-light)"),
        QStringLiteral("300 - Light"),         QStringLiteral("400 - Normal (Regular)"),
        QStringLiteral("500 - Medium"),        QStringLiteral("600 - Semi-bold (Demi-bold)"),
        QStringLiteral("700 - Bold"),          QStringLiteral("800 - Extra-bold (Ultra-bold)"),
        QStringLiteral("900 - Black (Heavy)"), QStringLiteral("950 - Extra-black (Ultra-black)"),
        QStringLiteral("1000 - Fat")};
    return items;
}

const QStringList &WidthClassItems()
{
    static const QStringList items{
        QStringLiteral("Ultra-condensed"), QStringLiteral("Extra-condensed"), QStringLiteral("Condensed"),
        QStringLiteral("Semi-condensed"),  QStringLiteral("Medium (normal)"), QStringLiteral("Semi-expanded"),
        QStringLiteral("Expanded"),        QStringLiteral("Extra-expanded"),  QStringLiteral("Ultra-expanded")};
    return items;
}

const QStringList &FamilyClassNames()
{
    // The reserved entries at rows 6 and 11 hold their places, so that "Sans Serif" stays at 8 and
    // "Symbolic" at 12.
    static const QStringList names{QStringLiteral("No Classification"),
                                        QStringLiteral("OldStyle Serifs"),
                                        QStringLiteral("Transitional Serifs"),
                                        QStringLiteral("Modern Serifs"),
                                        QStringLiteral("Clarendon Serifs"),
                                        QStringLiteral("Slab Serifs"),
                                        QStringLiteral("(reserved for future use)"),
                                        QStringLiteral("Freeform Serifs"),
                                        QStringLiteral("Sans Serif"),
                                        QStringLiteral("Ornamentals"),
                                        QStringLiteral("Scripts"),
                                        QStringLiteral("(reserved for future use)"),
                                        QStringLiteral("Symbolic"),
                                        QStringLiteral("Reserved"),
                                        QStringLiteral("Reserved")};
    return names;
}

const QStringList &FamilySubclassNames(int aClass)
{
    // Keyed by class number, because the classes 0, 6, 11, 13 and 14 have no list here. Reserved
    // entries inside a list keep the later rows equal to their subclass numbers: in class 8 they
    // fill rows 7 and 8, which leaves "Matrix" at 10.
    static const QList<std::pair<int, QStringList>> subclasses{
        {1,
         {QStringLiteral("No Classification"), QStringLiteral("IBM Rounded Legibility"), QStringLiteral("Garalde"),
          QStringLiteral("Venetian"), QStringLiteral("Modified Venetian"), QStringLiteral("Dutch Modern"),
          QStringLiteral("Dutch Traditional"), QStringLiteral("Contemporary"), QStringLiteral("Calligraphic"),
          QStringLiteral("Miscellaneous")}},
        {2,
         {QStringLiteral("No Classification"), QStringLiteral("Direct Line"), QStringLiteral("Script"),
          QStringLiteral("Miscellaneous")}},
        {3,
         {QStringLiteral("No Classification"), QStringLiteral("Italian"), QStringLiteral("Script"),
          QStringLiteral("Miscellaneous")}},
        {4,
         {QStringLiteral("No Classification"), QStringLiteral("Clarendon"), QStringLiteral("Modern"),
          QStringLiteral("Traditional"), QStringLiteral("Newspaper"), QStringLiteral("Stub Serif"),
          QStringLiteral("Monotone"), QStringLiteral("Typewriter"), QStringLiteral("Miscellaneous")}},
        {5,
         {QStringLiteral("No Classification"), QStringLiteral("Monotone"), QStringLiteral("Humanist"),
          QStringLiteral("Geometric"), QStringLiteral("Swiss"), QStringLiteral("Typewriter"),
          QStringLiteral("Miscellaneous")}},
        {7, {QStringLiteral("No Classification"), QStringLiteral("Modern"), QStringLiteral("Miscellaneous")}},
        {8,
         {QStringLiteral("No Classification"), QStringLiteral("IBM Neo-grotesque Gothic"), QStringLiteral("Humanist"),
          QStringLiteral("Low-x Round Geometric"), QStringLiteral("High-x Round Geometric"),
          QStringLiteral("Neo-grotesque Gothic"), QStringLiteral("Modified Neo-grotesque Gothic"),
          QStringLiteral("(reserved for future use)"), QStringLiteral("(reserved for future use)"),
          QStringLiteral("Typwriter Gothic"), QStringLiteral("Matrix"), QStringLiteral("Miscellaneous")}},
        {9,
         {QStringLiteral("No Classification"), QStringLiteral("Engraver"), QStringLiteral("Black Letter"),
          QStringLiteral("Decorative"), QStringLiteral("Three Dimensional"), QStringLiteral("Miscellaneous")}},
        {10,
         {QStringLiteral("No Classification"), QStringLiteral("Unical"), QStringLiteral("Brush Joined"),
          QStringLiteral("Formal Joined"), QStringLiteral("Monotone Joined"), QStringLiteral("Calligraphic"),
          QStringLiteral("Brush Unjoined"), QStringLiteral("Formal Unjoined"), QStringLiteral("Monotone Unjoined"),
          QStringLiteral("Miscellaneous")}},
        {12,
         {QStringLiteral("No Classification"), QStringLiteral("(reserved for future use)"),
          QStringLiteral("(reserved for future use)"), QStringLiteral("Mixed Serif"),
          QStringLiteral("(reserved for future use)"), QStringLiteral("(reserved for future use)"),
          QStringLiteral("Oldstyle Serif"), QStringLiteral("Neo-grotesque Sans Serif"),
          QStringLiteral("Miscellaneous")}},
    };
    // The binding must stay a reference: with a copied pair, the returned list would be a local
    // that dies at the return.
    for (const auto &[familyClass, names] : subclasses)
        if (familyClass == aClass)
            return names;
    return SubclassesWithout();
}

// Translates a row into a subclass number. In class 1, which has ten entries, row 8 gives 8, row 9
// gives 15 and row 10 gives -1.
int FamilySubclassAt(int aClass, int aPosition)
{
    const QStringList &names = FamilySubclassNames(aClass);
    if (aPosition < 0 || aPosition >= names.size())
        return -1;
    // Both the place and the text are tested, since a last row is special just when it reads
    // "Miscellaneous". Rewording that entry in a list would turn its number back into its row.
    return aPosition > 0 && aPosition == names.size() - 1 && names.last() == QStringLiteral("Miscellaneous")
               ? MiscellaneousSubclass
               : aPosition;
}

// Finds the row by trying each one through FamilySubclassAt, so the rule for 15 is kept in one
// place. For class 2, subclass 15 gives row 3, while subclass 3 gives -1 because no row maps to
// it.
int FamilySubclassPosition(int aClass, int aSubclass)
{
    const int count = int(FamilySubclassNames(aClass).size());
    for (int position = 0; position < count; ++position)
        if (FamilySubclassAt(aClass, position) == aSubclass)
            return position;
    return -1;
}

} // namespace vt
