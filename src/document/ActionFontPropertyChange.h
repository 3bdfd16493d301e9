// TActionFontPropertyChange: one property of the font's global metrics or
// style attributes. The record is the property number (i32) and the value
// before the change in the property's stored form; undo writes the current
// value in the same form and puts the stored one back. A property that is
// not the font's stores only its number and changes nothing.
#pragma once

#include "document/FontActions.h"
#include "model/vocabulary/FontDataTypes.records.h"

namespace vt {

class TSingleNameList;

class TActionFontPropertyChange : public TActionBase {
public:
    using TActionBase::TActionBase;

    // The units per em stay within these; undo restores a stored value as it was.
    static constexpr qint32 kMinUnitsPerEm = 16;
    static constexpr qint32 kMaxUnitsPerEm = 16384;

    TChangedFontData &ChangedFontData() { return fChangedFontData; }

    void DescribeFields(TActionFields &aFields) override;
    QString GetName() const override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    void saveValue(TUniversalFontProperty aProperty, QIODevice &aStream) const;
    void loadValue(TUniversalFontProperty aProperty, QIODevice &aStream);
    void changeValue();

    TChangedFontData fChangedFontData;
};

// "Set " and the property's display name.
QString PropertyActionName(TUniversalFontProperty aProperty);
// The font's name list a font property edits: the font name, the names of
// the global metrics and the elided fallback name; nil for any other.
TSingleNameList *FontNameListOf(TFontContainer &aFont, TUniversalFontProperty aProperty);

} // namespace vt
