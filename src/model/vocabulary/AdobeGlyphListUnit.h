// The lists that map Unicode code points to PostScript glyph names and back
// ("hex;name" lines), and the list that maps legacy glyph names to their
// current names ("new;old" lines). New glyphs get their names from them, glyph
// names are turned back into code points through them, and the character
// search dialogs search them.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace vt {

class TGlyphName {
public:
    TGlyphName(qint32 aCodepoint, const QString &aGlyphName) : Codepoint(aCodepoint), GlyphName(aGlyphName) {}
    qint32 Codepoint = 0;
    QString GlyphName;
};

using TGlyphNameList = std::vector<std::unique_ptr<TGlyphName>>;

class TGlyphNames {
public:
    TGlyphNames();
    ~TGlyphNames();
    TGlyphNames(const TGlyphNames &) = delete;
    TGlyphNames &operator=(const TGlyphNames &) = delete;

    void Clear();
    int GetCount() const { return int(fGlyphNames.size()); }
    // An index outside the list raises std::out_of_range.
    TGlyphName *GetItem(int Index) const;
    bool SortedByCodepoint() const { return fSortedByCodepoint; }

    void AddName(qint32 aCodepoint, const QString &aName, bool aOverride);
    // A missing or unreadable file leaves the list empty.
    void LoadFromFile(const QString &TheFilename);
    void LoadFromStream(QIODevice &StreamData);
    void LoadFromBytes(const QByteArray &aData);
    void OverrideFromFile(const QString &aFilename);
    void SortByCodepoint();

    TGlyphName *GetItemByCodepoint(qint32 aCodepoint) const;
    QString GetGlyphName(qint32 aCodepoint) const;
    // The list's name, or "u" and at least four upper-case hexadecimal digits
    // for a Unicode scalar value without an entry.
    QString GetGlyphNameEx(qint64 TheCharacterMapping) const;
    qint32 GetUnicodeValueBasic(const QString &GlyphName) const;
    qint32 GetUnicodeValue(const QString &aName) const;
    qint32 SearchPartOfName(const QString &SearchString, qint64 PreviousUnicodeValue, bool MatchCase,
                            bool FindWholeWordsOnly, bool SearchBackward) const;

private:
    void ParseLines(const QStringList &aLines, bool aOverride);
    void InvalidateNameIndex();

    // Names to code points, built on the first lookup after a change: the
    // lists hold tens of thousands of names and fonts look up every glyph's.
    struct TNameIndex;

    TGlyphNameList fGlyphNames;
    bool fSortedByCodepoint = false;
    std::unique_ptr<TNameIndex> fNameIndex;
};

class TLegacyGlyphName {
public:
    TLegacyGlyphName(const QString &aNew, const QString &aOld) : GlyphNameNew(aNew), GlyphNameOld(aOld) {}
    QString GlyphNameNew;
    QString GlyphNameOld;
};

class TLegacyGlyphNameList {
public:
    void Clear() { fItems.clear(); }
    int Count() const { return int(fItems.size()); }
    const TLegacyGlyphName *Item(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }

    void LoadFromFile(const QString &aFilename);
    void LoadFromStream(QIODevice &aStreamData);
    void LoadFromBytes(const QByteArray &aData);
    QString GetNewGlyphName(const QString &aOldGlyphName) const;

private:
    void ParseLines(const QStringList &aLines);

    std::vector<std::unique_ptr<TLegacyGlyphName>> fItems;
};

// The process-wide lists; the reference-data module creates, loads and owns them.
extern TGlyphNames *GlobalGlyphList;
extern TGlyphNames *GlobalGlyphNames;
extern TLegacyGlyphNameList *GlobalLegacyGlyphNames;

} // namespace vt
