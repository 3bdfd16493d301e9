// TFontContainer: the font document's model, itself the ordered list of its
// glyphs (a glyph's position is its glyph index). It owns the character map,
// the variation axes and masters, the tag colours, the gasp ranges, the
// layout model and the event manager. Every change happens inside
// BeginUpdate/EndUpdate: deleting only marks glyphs, and the outermost
// EndUpdate takes them out, renumbers, and sends one batch of change events.
#pragma once

#include "document/CharacterList.h"
#include "document/FontContainerEvents.h"
#include "document/GaspRanges.h"
#include "document/GlyphContainer.h"
#include "document/GlyphListEx.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontContainerLookups.h"
#include "model/vocabulary/TagSettings.h"

#include <QHash>

#include <memory>

namespace vt {

class TOpenTypeFeatureSet;

enum TGNCase : quint8 { gncUndefined, gncUpper, gncLower, gncMixed };

// The case facts of a glyph name: whether its parts name upper- or lowercase
// letters of the font, and the name with every such part in the other case.
struct TGlyphNameExtendedInfo {
    QString GlyphName;
    TGNCase GNCase = gncUndefined;
    QString GNOtherCase;
    int Members = 0;
};

class TFontContainer : public TObjectEx,
                       public TGlyphListEx,
                       public TFontContainerLookups,
                       public TLayeredFont {
public:
    TFontContainer();
    ~TFontContainer() override;
    TFontContainer(const TFontContainer &) = delete;
    TFontContainer &operator=(const TFontContainer &) = delete;

    quint32 FontId() const { return fFontId; }
    TCharacterList &Characters() const { return *fCharacters; }
    TGaspRanges &GaspRanges() { return fGaspRanges; }
    TOpenTypeFeatureSet &GetFeatureSet() const { return *fFeatureSet; }
    TFontContainerEventManager &Events() const { return *fEvents; }

    // A new font: .notdef and space, one master, units per em 2048.
    void Init(bool aIsSymbol, qint32 aFontEmbedding);
    void ClearAll();

    // The update bracket.
    void BeginUpdate();
    void EndUpdate(bool aDispatch = true);
    unsigned UpdateCount() const { return fUpdateCount; }
    bool IsUpdating() const { return fIsUpdating; }

    // Glyphs.
    TGlyphContainer *InsertGlyph(int aGlyphIndex);
    TGlyphContainer *AddGlyph() { return InsertGlyph(Count()); }
    // A glyph of that name appended (tools and tests build fonts this way).
    TGlyphContainer *AddGlyph(const QString &aName);
    TGlyphContainer *InsertGlyphEx(int aGlyphIndex);
    // A glyph appended for the code point and mapped to it.
    TGlyphContainer *AddCharacterEx(qint64 aCodepoint);
    // A glyph built from a definition line ("name = component + ..."),
    // inserted at aIndex when aNew, else the glyph there rebuilt.
    TGlyphContainer *DoAddGlyphByDefinition(const QString &aDefinition, int aIndex, bool aNew);
    void SetGlyphCount(int aCount);
    void MoveGlyph(int aCurIndex, int aNewIndex);
    std::unique_ptr<TGlyphContainer> CreateTempGlyph();
    void DeleteByGlyph(TGlyphContainer *aGlyph);
    void Clear() { ClearAll(); }
    bool ValidGlyphId(int aGlyphIndex) const { return aGlyphIndex >= 0 && aGlyphIndex < Count(); }

    // Colour palettes. Until the font keeps its palettes, the entry count of
    // the first palette is held here.
    int PaletteColorsCount() const { return fPaletteColorsCount; }
    void SetPaletteColorsCount(int aCount) { fPaletteColorsCount = aCount; }
    // 0 to PaletteColorsCount() - 1, or 0xFFFF (the foreground colour).
    bool ValidPaletteId(qint32 aEntryIndex) const
    {
        return (aEntryIndex >= 0 && aEntryIndex < fPaletteColorsCount) || aEntryIndex == 0xFFFF;
    }

    // Characters.
    void AddCharacter(qint64 aCodepoint, int aGlyphIndex);
    void AddCharacters(const QList<qint32> &aCodepoints, int aGlyphIndex);
    void RemoveCharacter(TCharacterContainer *aCharacter);
    void DeleteCharactersByCodepoint(const QList<qint32> &aCodepoints);
    TCharacterContainer *CharacterByCodepoint(qint64 aCodepoint) const;
    // The entry's position; for an absent code point, mode 1 gives where it
    // would go, mode 0 the position before (-1 at the start), others -1.
    int CharacterIndexByCodepoint(qint64 aCodepoint, int aMode) const;
    // The first and last characters (by code point) with a code point of 0 or
    // more and a glyph index above 0: their code points and glyph indexes.
    void GetMinMaxIndexValues(qint32 &aFirstIndex, qint32 &aLastIndex, int &aFirstCharIndexIndex,
                              int &aLastCharIndexIndex) const;

    // Look-ups; each renumbers first when the indexes are dirty.
    bool GlyphByCodepoint(qint64 aCodePoint, TGlyphContainer *&aGlyph) const;
    // The name is trimmed; compared exactly; aCurrentGlyph is skipped.
    bool GlyphByNameEx(const QString &aName, const TGlyphContainer *aCurrentGlyph, TGlyphContainer *&aGlyph) const;
    bool GlyphByName(const QString &aName, TGlyphContainer *&aGlyph) const;
    int GlyphIndexByName(const QString &aName) const;
    // A name, a character name, a decimal code point, uniXXXX or uXXXX[XX].
    bool GlyphFromDefinition(const QString &aText, TGlyphContainer *&aGlyph) const;
    bool HasDependancy(int aGlyphIndex) const;

    // Usage flags and states.
    void UpdateUsageFlags(bool aRecalcOTType);
    void UpdateGlyphMemberFlags();
    void ClearFlags(TGlyphContainerFlags aFlags);
    void InitOTTypeCalc(bool aRecalcOTType);
    void InitGlyphReordering();
    void ProcessLinkedMetrics();
    bool AutoUpdateLinkedMetrics() const { return fAutoUpdateLinkedMetrics; }
    // Turning it on recalculates the linked metrics of every glyph at once.
    void SetAutoUpdateLinkedMetrics(bool aValue);

    // A copy of a whole font, made without dispatching: masters, axes, tags,
    // global metrics, glyphs, characters, gasp ranges and the font id.
    void AssignVX14(TFontContainer &aSource);

    // Deletion protocol.
    void DeleteMarkedGlyphs();
    void MoveGlyphsMarkedForDeletion();
    void UpdateIndexes() const;

    // Change marks, reported at the next dispatch.
    void AddListener(TFontContainerEventListenerPtr aListener) { fEvents->AddListener(std::move(aListener)); }
    void RemoveListener(const IFontContainerEventListener *aListener) { fEvents->RemoveListener(aListener); }
    void FontOptionsChanged() { fHaveOptionsChanged = true; }
    void FontSettingsChanged() { fHaveSettingsChanged = true; }
    void EncodingChanged() { fHaveEncodingChanged = true; }
    void AnchorsChanged() { fHaveOpenTypeFeaturesChanged = true; }
    void OpenTypeFeaturesChanged();
    void AxesChanged() { fHaveAxesChanged = true; }
    void MastersChanged() { fHaveMastersChanged = true; }
    void ForceSyncSelection() { fHaveGlyphSelectionChanged = true; }
    void ClearValidationIssues();
    void GlyphIndexesChanged();
    void ItalicAngleChanged();

    // Naming.
    void BeginFastGlyphNameSearch();
    void EndFastGlyphNameSearch();
    QString ForceUniqueGlyphName(const TGlyphContainer *aGlyph, const QString &aName) const;
    QString GenerateGlyphNameBasic(int aGlyphIndex);
    QString GenerateGlyphNameBasicCo(int aGlyphIndex);
    void ForceBasicUniqueGlyphNames();
    void ForceValidPostScriptNames(bool aAsCFF);
    // Valid PostScript names, unique by ".1", ".2" ... with mapped glyphs
    // served first; stored without state changes.
    void ForceValidNames();
    TGlyphNameExtendedInfo GetGlyphNameInfo(const QString &aName) const;
    void AutoNameGlyphs();
    void ClearGlyphNames();

    // Glyph order.
    QString GetGlyphSortKey(TGlyphContainer *aGlyph);
    void SortGlyphs(TGlyphSortBy aSortBy);

    // TFontContainerLookups
    qint32 GlyphIndexByCodepoint(qint64 aCodePoint) const override;
    bool SupportsCharacterRange(qint64 aFirst, qint64 aLast) const override;

    // TFontGlyphLookups
    int GlyphCount() const override { return Count(); }
    TGlyphContainerLookups *GlyphAt(int aIndex) const override;
    TGlyphContainerLookups *GlyphNamed(const QString &aName) const override;
    // From the extended metrics at that location (nil: the default master).
    double ItalicAngle(const TBaseLayer *aBaseLayer) const override;

    // TLayeredFont
    TFontMasters &FontMasters() const override { return *fFontMasters; }
    TVariationAxes &VariationAxes() const override { return *fVariationAxes; }
    TTagSettings &Tags() const override { return *fTags; }
    TLayeredGlyph *LayeredGlyphNamed(const QString &aName) const override;
    int UnitsPerEm() const override { return fGlobalMetrics.UnitsPerEm(); }
    void MoveCompositeMembers(const TGlyphContainerLookups *aGlyph, double aDx) override;

    // Glyph layers refer to these, so they outlive the glyphs.
    std::unique_ptr<TVariationAxes> fVariationAxes;
    std::unique_ptr<TFontMasters> fFontMasters;
    std::unique_ptr<TTagSettings> fTags;

private:
    void extractDeletedGlyphs();
    void dispatchChanges(const TGlyphContainerList &aDeleted);
    void resetGlyphStates();
    QString codePointKey(qint64 aCodepoint, TGlyphContainer *aGlyph, bool aLigature, const QString &aSuffix);

    bool fIsUpdating = false;
    quint32 fFontId;
    mutable bool fDirtyGlyphIndexes = false;
    bool fHaveOptionsChanged = false;
    bool fHaveSettingsChanged = false;
    bool fHaveGlyphIndexesChanged = false;
    bool fHaveEncodingChanged = false;
    bool fHaveOpenTypeFeaturesChanged = false;
    bool fHaveMastersChanged = false;
    bool fHaveAxesChanged = false;
    bool fHaveGlyphSelectionChanged = false;
    bool fHaveValidationChanged = false;
    unsigned fUpdateCount = 0;
    unsigned fFastGlyphNameSearchCount = 0;
    std::unique_ptr<TGlyphListEx> fDeletedGlyphList;
    std::unique_ptr<TCharacterList> fDeletedCharacters;
    std::unique_ptr<TCharacterList> fCharacters;
    TGaspRanges fGaspRanges;
    std::unique_ptr<TFontContainerEventManager> fEvents;
    QHash<QString, TGlyphContainer *> fGlyphNameSearcher2;
    bool fAutoUpdateLinkedMetrics = true;
    int fPaletteColorsCount = 0;
    std::unique_ptr<TOpenTypeFeatureSet> fFeatureSet;
};

} // namespace vt
