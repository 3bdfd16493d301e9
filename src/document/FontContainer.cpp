#include "document/FontContainer.h"

#include "document/ComplexGlyphName.h"
#include "framework/threading.parallel.h"
#include "framework/utils.garbagecollector.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/MetricsInstance.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>
#include <algorithm>

#include <atomic>
#include <cmath>
#include <exception>

namespace vt {

namespace {

// Glyphs per batch of the glyph copies: about half a millisecond of work, so
// a font of a few thousand glyphs is shared by all the threads.
constexpr int kGlyphCopyBatch = 256;

// Documents opened within one tick of the clock must still differ: the
// identity starts at the tick count of the first font and counts up.
quint32 NextFontId()
{
    static std::atomic<quint32> next{quint32(QDateTime::currentMSecsSinceEpoch())};
    return next.fetch_add(1);
}

qint64 SecondsSince1904(const QDateTime &aTime)
{
    static const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), QTimeZone::utc());
    return epoch.secsTo(aTime.toUTC());
}

} // namespace

TFontContainer::TFontContainer()
    : fVariationAxes(std::make_unique<TVariationAxes>()),
      fFontMasters(std::make_unique<TFontMasters>(*fVariationAxes)),
      fVarInstances(std::make_unique<TVarInstances>(*fVariationAxes)),
      fStyleAttributes(std::make_unique<TStyleAttributes>(*fVariationAxes)), fTags(std::make_unique<TTagSettings>()),
      fFontId(NextFontId()), fCharacters(std::make_unique<TCharacterList>(this)),
      fUniVarSequences(std::make_unique<TUniVarSequences>(this)),
      fLayerInstance(std::make_unique<TBaseLayerInstance>()),
      fItemVariationStore(std::make_unique<TItemVariationStore>()),
      fEvents(std::make_unique<TFontContainerEventManager>(this)),
      fVariableFonts(std::make_unique<TVFVariableFonts>()), fFeatureSet(std::make_unique<TOpenTypeFeatureSet>(this))
{
    // Tools and loaders fill a new container directly: it starts with the
    // default master their glyphs' layers belong to.
    fFontMasters->AddDefault();
    fLayerInstance->SetLayer(fFontMasters->DefaultMaster());
}

TFontContainer::~TFontContainer()
{
    // Character entries refer to glyphs; glyphs' layers refer to the masters.
    fCharacters.reset();
    // Glyphs that outlive the font must not report to it.
    for (TGlyphContainer *g : fStatedGlyphs)
        g->fStatedSlot = TGlyphContainer::kStatesNotFollowed;
    fStatedGlyphs.clear();
    // The layout names glyphs by index only and the glyphs know nothing of
    // the layout, so the two are freed at once: a font's kerning alone is
    // thousands of objects.
    RunBeside([this] { fFeatureSet.reset(); }, [this] { fItems.clear(); });
}

void TFontContainer::ClearAll()
{
    fFeatureSet->Clear(true);
    fPalettes.clear();
    fCharacters->Clear();
    fUniVarSequences->Clear();
    fGaspRanges.clear();
    fHintingTables.clear();
    fUnknownTables.clear();
    // The glyphs' layers refer to the masters, so the glyphs go first.
    TGlyphListEx::Clear();
    fDirtyGlyphIndexes = false;
    fUsageFlagsSettled = false;
    fFlaggedMembers.clear();
    fLayerInstance->SetLayer(nullptr);
    fVarInstances->Clear();
    fStyleAttributes->Clear();
    fVariableFonts->Clear();
    fFontMasters->ClearFull();
    fVariationAxes->Clear();
    fTags->Reset();
    fItemVariationStore->Clear();
}

void TFontContainer::Empty()
{
    fFeatureSet->Clear(true);
    fPalettes.clear();
    fCharacters->Clear();
    fUniVarSequences->Clear();
}

void TFontContainer::Init(bool aIsSymbol, qint32 aFontEmbedding)
{
    BeginUpdate();
    try {
        ClearAll();
        fIsSymbol = aIsSymbol;
        ForceDefaultInstance();
        fGlobalMetrics.SetUnitsPerEm(2048);
        fGlobalMetrics.SetFontRevision(TFixedRec::FromRaw(0x00010000));
        const qint64 now = SecondsSince1904(QDateTime::currentDateTime());
        fGlobalMetrics.SetCreated(now);
        fGlobalMetrics.SetModified(now);
        fGlobalMetrics.SetFontEmbedding(aFontEmbedding);
        TVarInstance &instance = GetDefaultVarInstance();
        TPanose panose;
        if (aIsSymbol) {
            // Decorative family, symbol character set in the OS/2 ranges.
            panose.FamilyType = 5;
            panose.Weight = 1;
            panose.Contrast = 1;
            fGlobalMetrics.SetCodePageRange1(0x80000000u);
        } else {
            panose.FamilyType = 2;
        }
        instance.SetPanose(panose);
        fGlobalMetrics.SetVendID(TTag("KV  "));

        TGlyphContainer *notdef = AddGlyph(QStringLiteral(".notdef"));
        notdef->Layers().DefaultMaster()->AddMissingGlyphOutlines(1024, 1280, 32, 180);
        TGlyphContainer *space = AddGlyph(QStringLiteral("space"));
        space->Layers().DefaultMaster()->Metrics().InitMetrics(0, 550, false);
        if (aIsSymbol) {
            AddCharacter(0xF020, 1);
        } else {
            AddCharacter(0x0020, 1);
            AddCharacter(0x00A0, 1);
        }
        fGlobalMetrics.FontName().SetDefaultName(QStringLiteral("New Font"));
        instance.StyleName().SetDefaultName(QStringLiteral("Regular"));
        TGaspRange range;
        range.RangeMaxPPEM = 0xFFFF;
        range.RangeGaspBehavior = 10;
        fGaspRanges = {range};
        fFontMasters->DefaultMaster()->Metrics().Setgsp0(0xFFFF);
    } catch (...) {
        EndUpdate(true);
        throw;
    }
    EndUpdate(true);
}

// Update bracket -------------------------------------------------------------

void TFontContainer::BeginUpdate()
{
    if (fUpdateCount == 0) {
        fDeletedGlyphList = std::make_unique<TGlyphListEx>();
        fDeletedCharacters = std::make_unique<TCharacterList>(this);
    }
    ++fUpdateCount;
    fIsUpdating = true;
}

void TFontContainer::OpenTypeFeaturesChanged()
{
    fHaveOpenTypeFeaturesChanged = true;
    AxesChanged();
}

void TFontContainer::ClearValidationIssues()
{
    fHaveValidationChanged = true;
    for (const auto &g : fItems)
        g->fHasValidationIssues = false;
}

void TFontContainer::GlyphIndexesChanged()
{
    fDirtyGlyphIndexes = true;
    fHaveGlyphIndexesChanged = true;
    if (fUpdateCount > 0)
        return;
    UpdateIndexes();
    fEvents->BeginDispatch();
    try {
        dispatchChanges({});
    } catch (...) {
        fEvents->EndDispatch();
        throw;
    }
    fEvents->EndDispatch();
}

void TFontContainer::ItalicAngleChanged()
{
    for (const auto &g : fItems)
        g->Layers().Changed();
}

// Glyphs ---------------------------------------------------------------------

TGlyphContainer *TFontContainer::InsertGlyph(int aGlyphIndex)
{
    auto owned = std::make_unique<TGlyphContainer>(this);
    TGlyphContainer *glyph = owned.get();
    Insert(aGlyphIndex, std::move(owned));
    if (TFontMaster *master = fFontMasters->DefaultMaster())
        glyph->Layers().AddMaster(master);
    if (Count() == aGlyphIndex + 1) {
        glyph->fGlyphIndex = aGlyphIndex;
        return glyph;
    }
    GlyphIndexesChanged();
    // The layout model refers to glyphs by index: the glyphs behind the new
    // one move up by one.
    QList<int> newIndex(Count() - 1);
    for (int i = 0; i < newIndex.size(); ++i)
        newIndex[i] = i < aGlyphIndex ? i : i + 1;
    fFeatureSet->ReindexGlyphs(newIndex);
    return glyph;
}

TGlyphContainer *TFontContainer::AddGlyph(const QString &aName)
{
    TGlyphContainer *glyph = AddGlyph();
    glyph->SetNameDirect(aName);
    return glyph;
}

TGlyphContainer *TFontContainer::InsertGlyphEx(int aGlyphIndex)
{
    TGlyphContainer *glyph = InsertGlyph(aGlyphIndex);
    glyph->SetName(QStringLiteral("_%1").arg(aGlyphIndex));
    glyph->Layers().DefaultMaster()->Metrics().InitAW(std::round(fGlobalMetrics.UnitsPerEm() * 0.6));
    return glyph;
}

void TFontContainer::SetGlyphCount(int aCount)
{
    fItems.reserve(fItems.size() + std::size_t(std::max(aCount, 0)));
    for (int i = 0; i < aCount; ++i) {
        auto glyph = std::make_unique<TGlyphContainer>(this);
        glyph->fGlyphIndex = i;
        Add(std::move(glyph));
    }
    fDirtyGlyphIndexes = false;
}

void TFontContainer::MoveGlyph(int aCurIndex, int aNewIndex)
{
    const std::vector<TGlyphContainer *> before = Glyphs();
    Move(aCurIndex, aNewIndex);
    fDirtyGlyphIndexes = true;
    layoutFollowsGlyphOrder(before);
}

void TFontContainer::layoutFollowsGlyphOrder(const std::vector<TGlyphContainer *> &aOrderBefore)
{
    QHash<const TGlyphContainer *, int> now;
    now.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        now.insert(fItems[std::size_t(i)].get(), i);
    QList<int> newIndex(qsizetype(aOrderBefore.size()), -1);
    bool moved = false;
    for (int i = 0; i < newIndex.size(); ++i) {
        newIndex[i] = now.value(aOrderBefore[std::size_t(i)], -1);
        moved = moved || newIndex[i] != i;
    }
    if (moved)
        fFeatureSet->ReindexGlyphs(newIndex);
}

std::unique_ptr<TGlyphContainer> TFontContainer::CreateTempGlyph()
{
    return std::make_unique<TGlyphContainer>(this, true);
}

void TFontContainer::DeleteByGlyph(TGlyphContainer *aGlyph)
{
    for (int i = 0; i < fCharacters->Count(); ++i)
        if (fCharacters->GetItem(i)->Glyph() == aGlyph)
            fCharacters->GetItem(i)->MarkForDeletion();
    fCharacters->DeleteMarkedForDeletion();
    aGlyph->fCodepoints.Clear();
}

void TFontContainer::UpdateIndexes() const
{
    if (!fDirtyGlyphIndexes)
        return;
    fDirtyGlyphIndexes = false;
    for (int i = 0; i < Count(); ++i)
        fItems[std::size_t(i)]->fGlyphIndex = i;
}

void TFontContainer::PrepareForGlyphDeletion()
{
    fFeatureSet->PrepareForGlyphDeletion();
}

void TFontContainer::DeleteMarkedGlyphs()
{
    fCharacters->DeleteMarkedGlyphs();
    fFeatureSet->DeleteMarkedGlyphs();
    fUniVarSequences->DeleteMarkedGlyphs();
}

void TFontContainer::MoveGlyphsMarkedForDeletion()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (fItems[std::size_t(i)]->fStates.Contains(gsDeletePending)) {
            Move(i, Count() - 1);
            fDirtyGlyphIndexes = true;
        }
}

void TFontContainer::DataForUndoStored()
{
    // The layout model keeps glyph indexes: it follows the marked glyphs to
    // the end before it drops them, or every later glyph's references would
    // name the wrong glyph.
    const std::vector<TGlyphContainer *> before = Glyphs();
    for (int i = Count() - 1; i >= 0; --i) {
        TGlyphContainer *glyph = fItems[std::size_t(i)].get();
        if (glyph->fStates.Contains(gsDeletePending)) {
            Move(i, Count() - 1);
            fDirtyGlyphIndexes = true;
        }
        if (glyph->fStates.Contains(gsStoreDataForUndo))
            glyph->ChangeStates({}, {gsStoreDataForUndo});
    }
    layoutFollowsGlyphOrder(before);
    DeleteMarkedGlyphs();
    UpdateIndexes();
}

// Characters -----------------------------------------------------------------

void TFontContainer::AddCharacter(qint64 aCodepoint, int aGlyphIndex)
{
    fCharacters->Add(aCodepoint, aGlyphIndex);
}

void TFontContainer::AddCharacters(const QList<qint32> &aCodepoints, int aGlyphIndex)
{
    for (qint32 c : aCodepoints)
        AddCharacter(c, aGlyphIndex);
}

void TFontContainer::RemoveCharacter(TCharacterContainer *aCharacter)
{
    if (!LogAssert(fDeletedCharacters != nullptr, QStringLiteral("RemoveCharacter needs an update")))
        return;
    aCharacter->SetCodepoint(-1);
    if (auto entry = fCharacters->Extract(aCharacter))
        fDeletedCharacters->Add(std::move(entry));
}

void TFontContainer::DeleteCharactersByCodepoint(const QList<qint32> &aCodepoints)
{
    for (qint32 c : aCodepoints)
        if (TCharacterContainer *entry = CharacterByCodepoint(c))
            RemoveCharacter(entry);
}

TCharacterContainer *TFontContainer::CharacterByCodepoint(qint64 aCodepoint) const
{
    int index = 0;
    return fCharacters->Find(aCodepoint, index) ? fCharacters->GetItem(index) : nullptr;
}

// Look-ups -------------------------------------------------------------------

bool TFontContainer::GlyphByCodepoint(qint64 aCodePoint, TGlyphContainer *&aGlyph) const
{
    UpdateIndexes();
    const TCharacterContainer *entry = CharacterByCodepoint(aCodePoint);
    aGlyph = entry ? entry->Glyph() : nullptr;
    return aGlyph != nullptr;
}

qint32 TFontContainer::GlyphIndexByCodepoint(qint64 aCodePoint) const
{
    TGlyphContainer *glyph = nullptr;
    return GlyphByCodepoint(aCodePoint, glyph) ? glyph->GetGlyphIndex() : -1;
}

bool TFontContainer::GlyphByNameEx(const QString &aName, const TGlyphContainer *aCurrentGlyph,
                                   TGlyphContainer *&aGlyph) const
{
    aGlyph = nullptr;
    const QString name = aName.trimmed();
    if (name.isEmpty())
        return false;
    UpdateIndexes();
    if (fFastGlyphNameSearchCount > 0) {
        aGlyph = fGlyphNameSearcher2.value(name, nullptr);
        if (!aGlyph || aGlyph != aCurrentGlyph)
            return aGlyph != nullptr;
        // The index holds the first glyph of each name; when that is the
        // asking glyph, the answer is the next glyph of the name behind it.
        aGlyph = nullptr;
        for (int i = aCurrentGlyph->GetGlyphIndex() + 1; i < Count(); ++i)
            if (fItems[std::size_t(i)]->Name() == name) {
                aGlyph = fItems[std::size_t(i)].get();
                return true;
            }
        return false;
    }
    for (const auto &g : fItems)
        if (g.get() != aCurrentGlyph && g->Name() == name) {
            aGlyph = g.get();
            return true;
        }
    return false;
}

bool TFontContainer::GlyphByName(const QString &aName, TGlyphContainer *&aGlyph) const
{
    return GlyphByNameEx(aName, nullptr, aGlyph);
}

int TFontContainer::GlyphIndexByName(const QString &aName) const
{
    TGlyphContainer *glyph = nullptr;
    return GlyphByName(aName, glyph) ? glyph->GetGlyphIndex() : -1;
}

bool TFontContainer::GlyphFromDefinition(const QString &aText, TGlyphContainer *&aGlyph) const
{
    aGlyph = nullptr;
    const QString text = aText.trimmed();
    if (text.isEmpty())
        return false;
    if (GlyphByName(text, aGlyph))
        return true;
    qint64 cp = SingleCodePointOfName(text);
    if (cp < 0)
        cp = CodePointOfGlyphName(text);
    if (cp < 0) {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok, 10);
        if (ok)
            cp = value;
    }
    bool ok = false;
    if (cp < 0 && text.startsWith(QLatin1String("uni")) && text.size() - 3 == 4) {
        const qint64 value = text.mid(3).toLongLong(&ok, 16);
        if (ok)
            cp = value;
    }
    if (cp < 0 && text.startsWith(QLatin1Char('u')) && text.size() - 1 >= 4 && text.size() - 1 <= 6) {
        const qint64 value = text.mid(1).toLongLong(&ok, 16);
        if (ok)
            cp = value;
    }
    return IsUnicodeScalar(cp) && GlyphByCodepoint(cp, aGlyph);
}

bool TFontContainer::HasDependancy(int aGlyphIndex) const
{
    return std::any_of(fItems.begin(), fItems.end(), [&](const auto &g) { return g->Layers().UsesGlyph(aGlyphIndex); });
}

TGlyphContainerLookups *TFontContainer::GlyphAt(int aIndex) const
{
    return ValidGlyphId(aIndex) ? fItems[std::size_t(aIndex)].get() : nullptr;
}

TGlyphContainerLookups *TFontContainer::GlyphNamed(const QString &aName) const
{
    TGlyphContainer *glyph = nullptr;
    GlyphByName(aName, glyph);
    return glyph;
}

double TFontContainer::ItalicAngle(const TBaseLayer *aBaseLayer) const
{
    const TBaseLayer *layer = aBaseLayer ? aBaseLayer : fFontMasters->DefaultMaster();
    if (!layer)
        return 0;
    return SlantData(*layer).SlantAngle;
}

TLayeredGlyph *TFontContainer::LayeredGlyphNamed(const QString &aName) const
{
    TGlyphContainer *glyph = nullptr;
    GlyphByName(aName, glyph);
    return glyph;
}

void TFontContainer::MoveCompositeMembers(const TGlyphContainerLookups *aGlyph, double aDx)
{
    for (const auto &g : fItems)
        if (TOutlineBase *outline = g->MainOutline())
            outline->MoveGlyph(aGlyph, aDx, 0);
}

// Flags ----------------------------------------------------------------------

void TFontContainer::UpdateUsageFlags(bool aRecalcOTType)
{
    fUsageFlagsSettled = false;
    // The feature set clears the layout flags and renews the calculated
    // types through the font (ResetGlyphFlags) before it marks its glyphs.
    fFeatureSet->MarkGlyphFlags(aRecalcOTType);
    UpdateGlyphMemberFlags();
}

void TFontContainer::UpdateGlyphMemberFlags()
{
    fUsageFlagsSettled = false;
    // Each glyph's own flags are cleared and its components listed on
    // several threads (a large font's glyphs are far apart in memory, and
    // visiting them costs more than the work); the members are flagged
    // after, in glyph order. One walk over each glyph's components gives
    // both the flags and the list kept to tell later whether they still hold.
    // A kept list that still holds is shared again rather than rebuilt: a
    // font just read renews twice with the same composites.
    const TGlyphContainerFlags memberFlags{gfIsCompositeGlyphMember, gfIsColorGlyphMember, gfUVS};
    std::vector<QList<TGlyphContainer *>> members(fItems.size());
    std::vector<char> coloured(fItems.size(), 0);
    ParallelForRanges(int(fItems.size()), kLightItemsPerThread, [&](int aFirst, int aEnd) {
        for (std::size_t i = std::size_t(aFirst); i < std::size_t(aEnd); ++i) {
            TGlyphContainer &g = *fItems[i];
            g.fFlags -= memberFlags;
            const auto kept = fFlaggedMembers.constFind(&g);
            if (kept != fFlaggedMembers.cend() && g.ComponentGlyphsAre(*kept))
                members[i] = *kept;
            else
                members[i] = g.ComponentGlyphs();
            coloured[i] = g.ColorGlyphs().Count() > 0;
        }
    });
    // The last renewal's count is the likely one again: the table is made
    // that large at once.
    const qsizetype flagged = fFlaggedMembers.size();
    fFlaggedMembers.clear();
    fFlaggedMembers.reserve(flagged);
    for (std::size_t i = 0; i < fItems.size(); ++i) {
        if (members[i].isEmpty() && !coloured[i])
            continue;
        TGlyphContainer *g = fItems[i].get();
        for (TGlyphContainer *member : members[i])
            member->fFlags.Include(gfIsCompositeGlyphMember);
        for (const TColorGlyph &c : g->ColorGlyphs())
            c.fGlyph->fFlags.Include(gfIsColorGlyphMember);
        if (!members[i].isEmpty())
            fFlaggedMembers.insert(g, std::move(members[i]));
    }
    for (const TUniVarSequence &s : *fUniVarSequences)
        if (s.Glyph)
            s.Glyph->fFlags.Include(gfUVS);
}

void TFontContainer::ClearFlags(TGlyphContainerFlags aFlags)
{
    fUsageFlagsSettled = false;
    for (const auto &g : fItems)
        g->fFlags = aFlags.IsEmpty() ? TGlyphContainerFlags() : g->fFlags - aFlags;
}

void TFontContainer::InitOTTypeCalc(bool aRecalcOTType)
{
    fUsageFlagsSettled = false;
    // A calculated type comes from the first code point alone.
    if (!aRecalcOTType)
        return;
    for (const auto &g : fItems)
        g->InitOTTypeCalc(true);
}

void TFontContainer::InitGlyphReordering()
{
    for (const auto &g : fItems)
        g->fGlyphReorderIndex = g->GetGlyphIndex() + 0x3C17DEB4;
}

void TFontContainer::CalcCombinedStates()
{
    for (const auto &g : fItems)
        g->Layers().CalcCombinedStates();
}

void TFontContainer::ClearReferences()
{
    for (const auto &g : fItems)
        g->fReferenceCounter = 0;
}

void TFontContainer::ClearAnchorSelections()
{
    for (const auto &g : fItems)
        g->ClearAnchorSelection();
}

void TFontContainer::DoProgress(const QString &aActivity, int aPercentage)
{
    if (fOnProgress)
        fOnProgress(this, aActivity, aPercentage, false);
}

void TFontContainer::InitOutlineDrawOptions(TOutlineDrawOptions &aOptions, int aCurrentPPI,
                                            TGlyphDrawMode aGlyphDrawMode, TGlyphOutlineMode aGlyphOutlineMode,
                                            bool aFilledOutline, bool aInEditor) const
{
    aOptions.InitEx(aCurrentPPI);
    aOptions.GlyphDrawMode = aGlyphDrawMode;
    aOptions.GlyphOutlineMode = aGlyphOutlineMode;
    aOptions.FillOutline = aFilledOutline;
    aOptions.PaletteIndex = ColorPaletteIndex();
    if (aGlyphOutlineMode == gomFMX_OpenContours) {
        const int share = fGlobalMetrics.UnitsPerEm() / (aInEditor ? 128 : 256);
        aOptions.StrokeWidth = float(std::max(1, MulDivRound(share, aCurrentPPI, 96)));
    }
}

// Components first: a glyph waits while a glyph it places is still changing;
// glyphs caught in a component cycle stay changing and the passes end.
void TFontContainer::ProcessLinkedMetrics()
{
    bool handled = true;
    while (handled) {
        handled = false;
        for (const auto &g : fItems) {
            if (!g->fStates.Contains(gsChanging) || g->Layers().HasChangingDependancy().Contains(gsChanging))
                continue;
            g->UpdateLinkedMetrics(g->HasMemberChanges());
            g->ChangeStates({gsChanged}, {gsChanging});
            handled = true;
        }
    }
}

// Fast name search -------------------------------------------------------------

void TFontContainer::BeginFastGlyphNameSearch()
{
    if (fFastGlyphNameSearchCount++ != 0)
        return;
    const std::pair<quint64, quint64> now{Changes(), fGlyphNamesRevision};
    if (fGlyphNameSearcherMadeAt == now)
        return;
    fGlyphNameSearcherMadeAt = now;
    fGlyphNameSearcher2.clear();
    fGlyphNameSearcher2.reserve(Count());
    // From the last glyph to the first, each insertion replacing the one
    // before: the first glyph of a name is kept, with one look-up per glyph.
    for (auto g = fItems.crbegin(); g != fItems.crend(); ++g)
        fGlyphNameSearcher2.insert((*g)->Name(), g->get());
}

void TFontContainer::EndFastGlyphNameSearch()
{
    if (fFastGlyphNameSearchCount == 0)
        return;
    --fFastGlyphNameSearchCount;
}

} // namespace vt

// Glyphs from characters and definitions -------------------------------------

namespace vt {

TGlyphContainer *TFontContainer::AddCharacterEx(qint64 aCodepoint)
{
    TGlyphContainer *glyph = AddGlyph();
    if (fIsSymbol) {
        glyph->SetName(QStringLiteral("u%1").arg(aCodepoint, 4, 16, QLatin1Char('0')));
    } else {
        glyph->SetName(GlyphNameForCodePoint(qint32(aCodepoint)));
        const TUnicodeMapping *info =
            GlobalUnicodeNames && aCodepoint >= 0 ? GlobalUnicodeNames->GetUnicodeCodePointInfo(aCodepoint) : nullptr;
        if (info) {
            glyph->SetOTType(info->GeneralCategory == gcNonspacingMark ? gotMark : gotBase);
            if (info->GeneralCategory != gcNonspacingMark && glyph->Layers().DefaultMaster())
                glyph->Layers().DefaultMaster()->Metrics().InitAW(std::round(fGlobalMetrics.UnitsPerEm() * 0.6));
        }
    }
    AddCharacter(aCodepoint, glyph->GetGlyphIndex());
    return glyph;
}

TGlyphContainer *TFontContainer::DoAddGlyphByDefinition(const QString &aDefinition, int aIndex, bool aNew)
{
    const TLigatureDefinition definition(aDefinition);
    TGlyphContainer *glyph = nullptr;
    if (aNew) {
        glyph = InsertGlyph(aIndex);
        UpdateIndexes();
        glyph->SetName(definition.fGlyphName);
        glyph->SetAutoAttach(!definition.fComponents.isEmpty());
        const qint32 codepoint = CodePointOfGlyphName(definition.fGlyphName);
        if (codepoint >= 0 && !CharacterByCodepoint(codepoint)) {
            glyph->SetName(GlyphNameForCodePoint(codepoint, glyph->Name()));
            AddCharacter(codepoint, aIndex);
        }
    } else {
        glyph = Items(aIndex);
    }
    if (TGlyphLayerMaster *master = glyph->Layers().DefaultMaster()) {
        TOutlineBase *outline = master->Outline();
        outline->Clear();
        if (!definition.fComponents.isEmpty()) {
            for (const QString &name : definition.fComponents) {
                TGlyphContainer *component = nullptr;
                if (GlyphFromDefinition(name, component))
                    outline->AddGlyphMember(component);
            }
            outline->Changed();
            glyph->SetOTType2BasedOnCompositeMembers();
            glyph->DoPositionGlyphMembers();
        }
    }
    TOutlineBase *outline = glyph->MainOutline();
    if (outline && !outline->HasComposites()) {
        glyph->InitOTTypeCalc(true);
        if (glyph->OTTypeUsed() == gotBase || glyph->OTTypeUsed() == gotLigature)
            glyph->Layers().DefaultMaster()->Metrics().InitAW(std::round(fGlobalMetrics.UnitsPerEm() * 0.8));
    }
    return glyph;
}

int TFontContainer::CharacterIndexByCodepoint(qint64 aCodepoint, int aMode) const
{
    int index = 0;
    if (fCharacters->Find(aCodepoint, index))
        return index;
    switch (aMode) {
    case 1:
        return index;
    case 0:
        return index - 1;
    default:
        return -1;
    }
}

void TFontContainer::GetMinMaxIndexValues(qint32 &aFirstIndex, qint32 &aLastIndex, int &aFirstCharIndexIndex,
                                          int &aLastCharIndexIndex) const
{
    aFirstIndex = 0;
    aLastIndex = 0;
    aFirstCharIndexIndex = -1;
    aLastCharIndexIndex = -1;
    UpdateIndexes();
    int index = 0;
    fCharacters->Find(0, index); // sorts the list when needed
    auto counts = [](const TCharacterContainer *c) { return c->Codepoint() >= 0 && c->Glyph()->GetGlyphIndex() > 0; };
    for (int i = 0; i < fCharacters->Count(); ++i)
        if (const TCharacterContainer *c = fCharacters->GetItem(i); counts(c)) {
            aFirstIndex = qint32(c->Codepoint());
            aFirstCharIndexIndex = c->Glyph()->GetGlyphIndex();
            break;
        }
    for (int i = fCharacters->Count() - 1; i >= 0; --i)
        if (const TCharacterContainer *c = fCharacters->GetItem(i); counts(c)) {
            aLastIndex = qint32(c->Codepoint());
            aLastCharIndexIndex = c->Glyph()->GetGlyphIndex();
            break;
        }
}

void TFontContainer::SetAutoUpdateLinkedMetrics(bool aValue)
{
    if (aValue == fAutoUpdateLinkedMetrics)
        return;
    fAutoUpdateLinkedMetrics = aValue;
    if (!aValue)
        return;
    BeginUpdate();
    try {
        for (const auto &g : fItems)
            g->ChangeStates({gsChanging}, {gsAutoAttachProcessed, gsProcessedLinkedMetrics});
        BeginFastGlyphNameSearch();
        try {
            ProcessLinkedMetrics();
        } catch (...) {
            EndFastGlyphNameSearch();
            throw;
        }
        EndFastGlyphNameSearch();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TFontContainer::AssignVX14(TFontContainer &aSource)
{
    BeginUpdate();
    try {
        ClearAll();
        fPalettes = aSource.fPalettes;
        fFontId = aSource.fFontId;
        fIncludesVertical = aSource.fIncludesVertical;
        fIsSymbol = aSource.fIsSymbol;
        fColorPaletteIndex = aSource.fColorPaletteIndex;
        fColorPaletteEntryIndex = aSource.fColorPaletteEntryIndex;
        fVariationAxes->Assign(*aSource.fVariationAxes);
        fFontMasters->Assign(*aSource.fFontMasters);
        fVarInstances->Assign(*aSource.fVarInstances);
        fStyleAttributes->Assign(*aSource.fStyleAttributes);
        fVariableFonts->Assign(*aSource.fVariableFonts);
        assignLayerInstance(aSource.fLayerInstance->Layer());
        fTags->Assign(*aSource.fTags);
        fGlobalMetrics.Assign(aSource.fGlobalMetrics);
        aSource.UpdateIndexes();
        SetGlyphCount(aSource.Count());
        // The glyphs and the feature set are the two big parts of the copy and
        // share nothing while they are copied: the feature set keeps glyphs
        // as indexes, checked against the glyph count set above, and reads
        // the masters and axes assigned above without changing them; the
        // glyphs never reach the feature set. So each is copied on a thread
        // of its own. The feature set counts its references only once the
        // glyphs are there: a mark-to-ligature lookup asks the glyphs'
        // component counts.
        TOpenTypeFeatureSet::TUpdateBracket references(*fFeatureSet);
        ParallelFor(2, [&](int aPart) {
            if (aPart == 0)
                assignGlyphsAtOnce(aSource);
            else
                fFeatureSet->AssignVX14(*aSource.fFeatureSet);
        });
        fCharacters->Assign(*aSource.fCharacters);
        fUnknownTables = aSource.fUnknownTables;
        fHintingTables = aSource.fHintingTables;
        fGaspRanges = aSource.fGaspRanges;
        fUniVarSequences->Assign(*aSource.fUniVarSequences);
    } catch (...) {
        EndUpdate(false);
        throw;
    }
    EndUpdate(false);
}

// Runs aChange over the glyphs 0 ... aCount - 1 in batches of aBatch on
// several threads, for changes that reach only the glyphs of their batch and
// read what no batch changes. What the glyphs would tell the font is settled
// around the threads: every glyph is on the list of stated glyphs before
// they start (a new glyph is from its creation), and the renamed glyphs
// count as one change of names afterwards. A failing batch raises, once all
// have stopped, what changing the glyphs in order would have raised first.
void TFontContainer::changeGlyphsAtOnce(int aCount, int aBatch, const std::function<void(int aFirst, int aEnd)> &aChange)
{
    for (int i = 0; i < aCount; ++i)
        Items(i)->noteStates();
    std::vector<std::exception_ptr> failures{std::size_t((aCount + aBatch - 1) / aBatch)};
    fGlyphsChangingAtOnce = true;
    ParallelForRanges(aCount, aBatch, [&](int aFirst, int aEnd) {
        try {
            aChange(aFirst, aEnd);
        } catch (...) {
            failures[std::size_t(aFirst / aBatch)] = std::current_exception();
        }
    });
    fGlyphsChangingAtOnce = false;
    glyphNameChanged();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

// A glyph's copy reaches only the glyph itself: its name, layers, outlines
// and points; it reads its source glyph and the masters and glyph list of
// both fonts.
void TFontContainer::assignGlyphsAtOnce(TFontContainer &aSource)
{
    changeGlyphsAtOnce(Count(), kGlyphCopyBatch, [&](int aFirst, int aEnd) {
        for (int i = aFirst; i < aEnd; ++i)
            Items(i)->AssignVX14(*aSource.Items(i));
    });
}

// The master of the same name, else an interpolated layer at the location.
void TFontContainer::assignLayerInstance(const TBaseLayer *aSourceLayer)
{
    if (!aSourceLayer) {
        fLayerInstance->SetLayer(fFontMasters->DefaultMaster());
        return;
    }
    TFontMaster *master = nullptr;
    if (aSourceLayer->IsMaster() && fFontMasters->FindByNameAt(*aSourceLayer, master))
        fLayerInstance->SetLayer(master);
    else
        fLayerInstance->SetInstance(aSourceLayer->Tuple());
}

void TFontContainer::AssignOtherFields(const TFontContainer &aSource)
{
    if (aSource.Count() != Count())
        RaiseArgumentOutOfRange();
    fUsageFlagsSettled = false;
    for (int i = 0; i < Count(); ++i)
        Items(i)->fOTTypeCalc = aSource.Items(i)->fOTTypeCalc;
}

} // namespace vt
