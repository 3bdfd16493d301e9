// TStyleAttributes: what the STAT table describes beside the axes: the named
// axis values and the elided fallback name.
#pragma once

#include "model/variations/StatAxisValues.h"

namespace vt {

class TFontNameTable;

class TStyleAttributes : public TObjectEx {
public:
    explicit TStyleAttributes(TVariationAxes &aVariationAxes) : StatAxisValues(aVariationAxes) {}

    // The STAT values and the elided fallback names; not the name ID.
    void Assign(const TStyleAttributes &aSource);
    // Deletes the STAT values; the elided fallback names stay.
    void Clear() { StatAxisValues.Clear(); }
    // "Regular" becomes the elided fallback name when it has none, then the
    // fallback name and every value name get their name IDs.
    void AddToName(TFontNameTable &aNameTable);
    // A record of the elided fallback name ID sets the default-language name,
    // whatever the record's language.
    bool ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString);

    // Version 2, the STAT values (with that version), the elided fallback names.
    void LoadFromProjectStream(QIODevice &aStream);
    void SaveToProjectStream(QIODevice &aStream) const;

    TStatAxisValues StatAxisValues;
    int ElidedFallbackNameID = -1;
    TSingleNameList ElidedFallbackNames;
};

} // namespace vt
