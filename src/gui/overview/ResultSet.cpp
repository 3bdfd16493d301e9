/*
 * Supplies the rows of the glyph list and splits them into display groups. Constructing a row adds
 * it to a result set, which deletes it at the end if it owns its rows. Virtual sets and buckets
 * share the same row pointers, so the source set must outlive any use of them. GroupBy fills the
 * buckets from a sorted copy, and GetGroupCaption words its text for the column GroupBy was last
 * given, so GroupBy has to run first.
 */
#include "gui/overview/ResultSet.h"

#include "document/CharacterList.h"
#include "document/GlyphContainer.h"
#include "framework/ValueFormat.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/CharacterSelection.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/TagSettings.h"

#include <algorithm>

namespace vt {

namespace {

const TGlyphLayerMaster *defaultLayer(const TGlyphContainer *aGlyph)
{
    return aGlyph->Layers().DefaultMaster();
}

// The band of ten units a value lies in, rounding toward minus infinity.
int bandOf(int aValue)
{
    // Plain division would put -9 to 9 into one band. Adding 9 first corrects the negative side:
    // -1 gives -(10 / 10) = -1 and -10 gives -(19 / 10) = -1, while -11 gives -(20 / 10) = -2.
    return aValue >= 0 ? aValue / 10 : -((-aValue + 9) / 10);
}

} // namespace

int TAbstractRowData::GlyphIndex() const
{
    return fGlyphContainer->GetGlyphIndex();
}

QString TAbstractRowData::Name() const
{
    return fGlyphContainer->Name();
}

int TAbstractRowData::Width() const
{
    const TGlyphLayerMaster *layer = defaultLayer(fGlyphContainer);
    return layer ? layer->Metrics().IntValueAW() : 0;
}

int TAbstractRowData::LSB() const
{
    const TGlyphLayerMaster *layer = defaultLayer(fGlyphContainer);
    return layer ? layer->Metrics().IntValueLSBSlanted() : 0;
}

int TAbstractRowData::RSB() const
{
    const TGlyphLayerMaster *layer = defaultLayer(fGlyphContainer);
    return layer ? layer->Metrics().IntValueRSBSlanted() : 0;
}

// gtEmpty stands both for a glyph without a default layer and for a layer without an outline.
TGlyphType TAbstractRowData::MasterOutlineType() const
{
    const TGlyphLayerMaster *layer = defaultLayer(fGlyphContainer);
    return layer && layer->Outline() ? layer->Outline()->GlyphType() : gtEmpty;
}

TTagType TAbstractRowData::GlyphTagType() const
{
    return fGlyphContainer->TagObject().TagType();
}

// TagIndex is read only for a tag of type ttIndex; other tag types give -1.
int TAbstractRowData::GlyphTagData() const
{
    const TTagObject &tag = fGlyphContainer->TagObject();
    return tag.TagType() == ttIndex ? tag.TagIndex() : -1;
}

bool TAbstractRowData::HasColor() const
{
    return fGlyphContainer->HasColor();
}

QString TAbstractRowData::GetHint(const TBaseLayer *aLayer) const
{
    const int index = GlyphIndex();
    QString type;
    // When no layer answers aLayer, the text tells a glyph with no layers at all from one that has
    // other layers.
    if (const TGlyphLayerMaster *layer = fGlyphContainer->Layers().FindByLayer(aLayer))
        type = GlyphTypeName(layer->Outline() ? layer->Outline()->GlyphType() : gtEmpty);
    else
        type = fGlyphContainer->Layers().IsEmpty() ? QStringLiteral("No Layers") : QStringLiteral("Interpolating");
    // A negative index leaves the number blank. The three texts go in through one arg call, so a
    // "%1" inside a glyph name is not taken for a place marker.
    return QStringLiteral("Glyph #%1 - %2 - %3").arg(index < 0 ? QString() : QString::number(index), type, Name());
}

QString TAbstractRowData::CodePointsAsChar(bool aSymbol) const
{
    return CodePointToText(aSymbol, CodePoint());
}

// A glyph has no outline state of its own: that belongs to the characters
// that stand for it.
bool TRowGlyphData::MissingOutlines() const
{
    return false;
}

// A glyph row is identified by its glyph index and a character row by its code point, so ids are
// comparable only between rows of the same kind.
int TRowGlyphData::Id() const
{
    return GlyphIndex();
}

int TRowGlyphData::CodePoint() const
{
    return GlyphContainer()->GetFirstCodePoint();
}

QString TRowGlyphData::CodePointsAsString() const
{
    TCharacterSelection codePoints = GlyphContainer()->fCodepoints;
    // 2500 entries are still listed; 2501 give "2501 code-points".
    if (codePoints.Count() > kMaxListedCodePoints)
        return QString::number(codePoints.Count()) + QStringLiteral(" code-points");
    return codePoints.ToStringEx(false);
}

bool TRowGlyphData::IsIncomplete() const
{
    return false;
}

TRowCharacterData::TRowCharacterData(TCharacterContainer *aCharacter)
    : TAbstractRowData(aCharacter->Glyph()),
      fCharacterContainer(aCharacter)
{
}

bool TRowCharacterData::MissingOutlines() const
{
    return fCharacterContainer->MissingOutlines();
}

int TRowCharacterData::Id() const
{
    return int(fCharacterContainer->Codepoint());
}

int TRowCharacterData::CodePoint() const
{
    return int(fCharacterContainer->Codepoint());
}

QString TRowCharacterData::CodePointsAsString() const
{
    return IntToDisplayStr(int(fCharacterContainer->Codepoint()));
}

bool TRowCharacterData::IsIncomplete() const
{
    return fCharacterContainer->IsIncomplete();
}

TRow::TRow(TResultSet &aResultSet, std::unique_ptr<TAbstractRowData> aData)
    : fResultSet(&aResultSet),
      fRowData(std::move(aData))
{
    // The set keeps the bare pointer and, if it owns its rows, deletes it in its destructor. A row
    // for such a set must therefore be created with new and not be deleted elsewhere.
    aResultSet.Add(this);
}

TRow::TRow(TResultSet &aResultSet, TCharacterContainer *aCharacter)
    : TRow(aResultSet, std::make_unique<TRowCharacterData>(aCharacter))
{
}

TRow::TRow(TResultSet &aResultSet, TGlyphContainer *aGlyph) : TRow(aResultSet, std::make_unique<TRowGlyphData>(aGlyph))
{
}

TRow::TRow(TResultSet &aResultSet, TGlyphContainer *aGlyph, int aPaletteEntryIndex)
    : TRow(aResultSet, std::make_unique<TRowColorGlyphData>(aGlyph, aPaletteEntryIndex))
{
}

// The caption comes from the set the row was constructed with, even when the row is reached
// through a bucket, as virtual sets get no captions.
QString TRow::GroupName() const
{
    return fResultSet->Groups().GetGroupCaption(fGroupId);
}

// An id that was not declared gives an empty caption.
QString TResultSetGroups::GetGroupCaption(int aGroupId) const
{
    for (const auto &[id, caption] : fGroups)
        if (id == aGroupId)
            return caption;
    return {};
}

TResultSet::TResultSet(bool aOwnsRows) : fOwnsRows(aOwnsRows)
{
}

TResultSet::~TResultSet()
{
    if (fOwnsRows)
        qDeleteAll(fRows);
}

TRow *TResultSet::Item(int aIndex) const
{
    if (!ValidIndex(aIndex))
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return fRows[aIndex];
}

std::unique_ptr<TVirtualResultSet> TVirtualResultSet::CreateFrom(const TResultSet &aResultSet)
{
    auto result = std::make_unique<TVirtualResultSet>();
    result->fRows = aResultSet.Rows();
    return result;
}

void TVirtualResultSet::SortByGroupId()
{
    // The sort is stable, so rows of one group keep the order of the source.
    Sort([](const TRow *a, const TRow *b) { return a->GroupId() < b->GroupId(); });
}

const TVirtualResultSet &TGroupedVirtualResultSet::Item(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    return *fBuckets[std::size_t(aIndex)];
}

void TGroupedVirtualResultSet::GroupBy(TGroupColumn aColumn)
{
    fGroupColumn = aColumn;
    // Cleared before the check for an empty source, so that no bucket of an earlier grouping
    // survives. References obtained from Item end here; the rows themselves are untouched.
    fBuckets.clear();
    if (fResultSet.Count() == 0)
        return;
    // Sorting works on a copy so that the source keeps its order.
    const std::unique_ptr<TVirtualResultSet> copy = TVirtualResultSet::CreateFrom(fResultSet);
    switch (aColumn) {
    case gcNone:
        fBuckets.push_back(TVirtualResultSet::CreateFrom(*copy));
        break;
    case gcDefaultGroup: {
        copy->SortByGroupId();
        // 0 is a valid group number and also the starting value of previous, so a flag has to mark
        // the first row.
        bool first = true;
        int previous = 0;
        for (TRow *row : copy->Rows()) {
            if (first || row->GroupId() != previous)
                fBuckets.push_back(std::make_unique<TVirtualResultSet>());
            first = false;
            previous = row->GroupId();
            fBuckets.back()->Add(row);
        }
        break;
    }
    case gcAdvanceWidth:
        groupByValue(*copy, &TRow::Width);
        break;
    case gcLeftSideBearing:
        groupByValue(*copy, &TRow::LSB);
        break;
    case gcRightSideBearing:
        groupByValue(*copy, &TRow::RSB);
        break;
    }
}

// Sorting by the raw value also puts equal bands side by side, since a larger value never has a
// lower band. One pass can then open a bucket at each change: widths 498, 503, 507 and 512 lie in
// bands 49, 50, 50 and 51 and give three buckets.
void TGroupedVirtualResultSet::groupByValue(TVirtualResultSet &aCopy, int (TRow::*aValue)() const)
{
    aCopy.Sort([aValue](const TRow *a, const TRow *b) {
        const int va = (a->*aValue)();
        const int vb = (b->*aValue)();
        return va != vb ? va < vb : a->GlyphIndex() < b->GlyphIndex();
    });
    bool first = true;
    int previous = 0;
    for (TRow *row : aCopy.Rows()) {
        const int band = bandOf((row->*aValue)());
        if (first || band != previous)
            fBuckets.push_back(std::make_unique<TVirtualResultSet>());
        first = false;
        previous = band;
        fBuckets.back()->Add(row);
    }
}

QString TGroupedVirtualResultSet::GetGroupCaption(int aIndex) const
{
    const TVirtualResultSet &bucket = Item(aIndex);
    // GroupBy opens a bucket only to add a row to it, so a first row exists. An index outside the
    // buckets has already raised in Item.
    const TRow *row = bucket.Item(0);
    auto band = [row](const char *aCaption, int aValue) {
        // A width of 537 lies in band 53 and reads "530 - 539"; a bearing of -3 lies in band -1
        // and reads "-10 - -1".
        const int low = bandOf(aValue) * 10;
        return QStringLiteral("%1 %2 - %3").arg(QLatin1String(aCaption)).arg(low).arg(low + 9);
    };
    switch (fGroupColumn) {
    case gcNone: {
        const int count = Item(0).Count();
        return QStringLiteral("%1, %2 %3")
            .arg(fResultSet.Caption())
            .arg(count)
            .arg(count == 1 ? QStringLiteral("item") : QStringLiteral("items"));
    }
    case gcDefaultGroup:
        return row->GroupName();
    case gcAdvanceWidth:
        return band("Width", row->Width());
    case gcLeftSideBearing:
        return band("Left side bearing", row->LSB());
    case gcRightSideBearing:
        return band("Right side bearing", row->RSB());
    }
    return {};
}

} // namespace vt
