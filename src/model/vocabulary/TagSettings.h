// Colour tags of glyphs and layers. A font owns one TTagSettings, its list of
// named tag colours; each glyph and layer owns a TTagObject that holds no tag,
// a colour of its own, or the index of an entry of the font's list. Both save
// themselves in project and undo streams (raw little-endian):
//
//   tag list:    int32 version 1, int32 count, then per entry a uint32 ARGB
//                colour and a counted UTF-16 description
//   tag object:  uint16 type, uint32 data (the colour, or the index)
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace vt {

class TTagEntry : public TObjectEx {
public:
    TAlphaColor TagColor() const { return fTagColor; }
    void SetTagColor(TAlphaColor aColor) { fTagColor = aColor; }
    const QString &TagDescription() const { return fTagDescription; }
    void SetTagDescription(const QString &aText) { fTagDescription = aText; }
    int ItemIndex() const { return fItemIndex; }

    // The index of the colour among the five default tags, or -1.
    int DefaultIndex() const;

private:
    friend class TTagSettings;
    TAlphaColor fTagColor = 0;
    QString fTagDescription;
    int fItemIndex = -1;
};

class TTagSettings;
using TOnTagSettingsChanged = std::function<void(TTagSettings &aSettings)>;

// An owning list of tag entries.
class TTagSettings : public TObjectEx {
public:
    // Holds the five default tags.
    TTagSettings();

    int Count() const { return int(fItems.size()); }
    TTagEntry &operator[](int aIndex) const { return *fItems.at(size_t(aIndex)); }
    void Clear() { fItems.clear(); }
    void Delete(int aIndex) { fItems.erase(fItems.begin() + aIndex); }

    void Reset();
    void InitGlyphs();
    TTagEntry &AddTag();
    bool ValidIndex(int aTagIndex) const { return aTagIndex >= 0 && aTagIndex < Count(); }
    // The entry's colour, or 0 for an index that is not valid.
    TAlphaColor TagColor(int aTagIndex) const;
    // The index of the entry with this colour; a new entry, described by the
    // nearest named colour or as "Tag <index>", when there is none.
    int ForceColor(TAlphaColor aColor);
    void RebuildIds();
    // Copies colours and descriptions, then signals the change.
    void Assign(const TTagSettings &aSettings);

    void SaveToStream(QIODevice &aStream) const;
    // Another version leaves the list empty; a block cut short raises
    // EStreamReadError and keeps the entries read so far.
    void LoadFromStream(QIODevice &aStream);

    const TOnTagSettingsChanged &OnChange() const { return fOnChange; }
    void SetOnChange(TOnTagSettingsChanged aHandler) { fOnChange = std::move(aHandler); }

private:
    void Changed();
    void AddEntry(TAlphaColor aColor, const QString &aDescription);

    std::vector<std::unique_ptr<TTagEntry>> fItems;
    TOnTagSettingsChanged fOnChange;
};

// The first of the twelve glyph tag colours that equals aColor exactly.
bool TryDefaultTagIndexOfColor(TAlphaColor aColor, int &aIndex);

class TTagObject;
using TOnTagObjectChanged = std::function<void(TTagObject &aSender)>;

class TTagObject : public TObjectEx {
public:
    // Bound to the font's list, which outlives it.
    explicit TTagObject(const TTagSettings *aTags) : fTags(aTags) {}

    TTagType TagType() const { return fTagType; }
    void SetTagType(TTagType aValue);
    quint32 TagData() const { return fTagData; }
    // The custom colour, the colour of the list entry (0 when the index is
    // not valid), or 0 without a tag.
    TAlphaColor TagColor() const;
    void SetTagColor(TAlphaColor aColor);
    int TagIndex() const;
    // A negative index removes the tag and keeps the data.
    void SetTagIndex(int aIndex);
    bool Available() const { return fTagType != ttNone && TagColor() != 0; }

    void Assign(const TTagObject &aSource);
    // Two tags without a tag, or two index tags with the same index; custom
    // colours never count as equal.
    bool EqualsEx(const TTagObject &aTagObject) const;

    void SaveToStream(QIODevice &aStream) const;
    void LoadFromStream(QIODevice &aStream);

    const TOnTagObjectChanged &OnChange() const { return fOnChange; }
    void SetOnChange(TOnTagObjectChanged aHandler) { fOnChange = std::move(aHandler); }

private:
    void Changed();
    void SetTagData(quint32 aData);

    const TTagSettings *fTags;
    TTagType fTagType = ttNone;
    quint32 fTagData = 0;
    TOnTagObjectChanged fOnChange;
};

} // namespace vt
