// TBaseFontItem: what the installed-fonts list knows of one font: family and
// style, its kind, weight and the regular and italic flags; with the caption
// and sort key of each kind.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"

#include <QString>

namespace vt {

class TBaseFontItem {
public:
    virtual ~TBaseFontItem() = default;

    // Copies family name, style, kind, weight, regular and italic.
    void Assign(const TBaseFontItem &aSource);
    QString FontTypeToString() const;
    QString FontTypeToSortString() const;

    QString FontFamilyName;
    QString Style;
    TFontDataType FVFontType = fdtUnknown;
    int Weight = 0;
    bool Regular = false;
    bool Italic = false;
};

} // namespace vt
