// Character selections: the text in which the user types code points and
// ranges ("41-43, 61"), in the program's display mode of code values, parsed
// into a list of code points and written back; and the text that shows a
// code point.
#pragma once

#include "framework/Exception.h"
#include "model/vocabulary/FontDataTypes.lists.h"

#include <QString>

namespace vt {

VT_DECLARE_EXCEPTION(ECharacterSelectionException, Exception);

class TCharacterSelection : public TIntegerList {
public:
    using TIntegerList::TIntegerList;

    // Parses the selection text into the list (after what it holds);
    // raises ECharacterSelectionException with the message on an error, and
    // what was parsed before the error stays.
    void AssignCharactersEx(const QString &aInput);
    bool TryAssignCharactersEx(const QString &aInput);
    // The code points of the text's characters above 32, in order.
    void AssignStringEx(const QString &aInput, bool aIsSymbol);
    // Runs of consecutive values as ranges, single values alone, joined with
    // ", ", in the display mode; sorted first when asked.
    QString ToStringEx(bool aSort);
    void SortByValue();
    int SortAndRemoveDuplicates();
    int RemoveDuplicates();
    // Sorts both lists in place and compares them.
    bool MatchesEx(TCharacterSelection &aList);

private:
    // Parses aInput; returns the error message, empty when none.
    QString Parse(const QString &aInput);
};

// The text that shows a code point: for a symbol font, 0xF020 to 0xF07E as the
// character less 0xF000 and anything else as nothing; otherwise a blank for a
// negative value, the character, or its surrogate pair above 0xFFFF.
QString CodePointToText(bool aIsSymbol, qint64 aCodePoint);

} // namespace vt
