// Font naming: which of the font's localized name lists an OpenType name ID
// stands for, the name variables a user can type into names ("<Year>",
// "<Family>", ...), and TFontNaming, the reader of the font names that older
// project files kept in a record of their own. The font container's naming
// operations (AutoCalcNaming and its neighbours) build on these.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.namelists.h"

class QIODevice;

namespace vt {

class TGlobalMetrics;
class TVarInstance;

// The list of a name ID: IDs 0, 7 to 14, 16, 19 and 23 to 25 belong to the
// font, the others up to 25 to the instance; ID 15 and IDs above 25 map to
// nothing (nil).
TSingleNameList *SingleNameListByNameID(TGlobalMetrics &aGlobal, TVarInstance &aInstance, qint32 aNameID);

// The value with every name variable replaced, case ignored, in the fixed
// order; a value a replacement brings in may be replaced by a later one.
// The variables from "<Style>" on are replaced only when aInstance is given.
// aLanguage chooses the localized variables' language.
QString ExpandNameVariables(const QString &aValue, qint32 aLanguage, TGlobalMetrics &aGlobal,
                            TVarInstance *aInstance);

class TFontNaming : public TObjectEx {
public:
    VT_LOG_TAG("FontNaming")

    TFontNaming() = default;
    TFontNaming(const TFontNaming &) = delete;
    TFontNaming &operator=(const TFontNaming &) = delete;

    // Reads the older name record into the font's and the instance's lists;
    // custom records of a language override the plain values of that
    // language. A short record raises the stream's read error.
    void LoadFromStream(QIODevice &aStream, TGlobalMetrics &aGlobal, TVarInstance &aInstance);
    // Every custom name of that name ID (language, text) into the list.
    void FillFromCustom(TSingleNameList &aList, qint32 aNameID) const;

private:
    TNameInfoList fCustomNames;
};

} // namespace vt
