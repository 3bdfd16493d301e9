// TActionGlyphPropertyChange: sets the note, the name (made unique in the
// font) or the ligature component count of each selected glyph; other
// properties change nothing. The record is the property (32 bits) and the
// old value: a string for the note and the name, a 32-bit count for the
// ligature components. Undo puts the stored value back (a name as it was),
// writing the current one.
#pragma once

#include "document/FontActions.h"

namespace vt {

class TActionGlyphPropertyChange : public TActionBase {
public:
    using TActionBase::TActionBase;

    void SetGlyphProperty(TGlyphProperty aValue) { fGlyphProperty = aValue; }
    void SetValueStr(const QString &aValue) { fValueStr = aValue; }
    void SetValueInt(qint32 aValue) { fValueInt = aValue; }

    // "Set Glyph Note", "Set Glyph Name" or "Set Glyph Property"; a set name
    // is ignored.
    QString GetName() const override;
    void DescribeFields(TActionFields &aFields) override;
    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;

private:
    // Writes the property and the glyph's current value, then applies the
    // new value (a name made unique in the font when aUniqueName).
    void exchange(TGlyphContainer &aGlyph, TGlyphProperty aProperty, const QString &aText, qint32 aNumber,
                  bool aUniqueName, QIODevice &aOut);

    TGlyphProperty fGlyphProperty = gpUndefined;
    QString fValueStr;
    int fValueInt = 0;
};

} // namespace vt
