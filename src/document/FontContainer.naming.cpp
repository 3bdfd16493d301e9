// Glyph naming of the font container: unique and valid names, the basic
// names generated from code points and the automatic renaming of a font.
#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"

#include "document/FastGlyphNameSearch.h"
#include "document/GlyphNameData.h"
#include "framework/threading.parallel.h"
#include "layout/GlyphNameSuggestions.h"
#include "layout/OpenTypeFeatureSet.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QSet>

namespace vt {

namespace {

// Glyphs a thread names at a time: a release name takes a few hundred
// nanoseconds.
constexpr int kNamesPerThread = 512;

QString Numbered3(const QString &aBase, int aNumber)
{
    return aBase + QLatin1Char('.') + QString::number(aNumber).rightJustified(3, QLatin1Char('0'));
}

// A composite's name from its components' names: "f", "f", "i" give "f_f_i";
// names whose script parts differ do not join.
QString JoinComponentNames(const QStringList &aNames)
{
    TComplexGlyphName name(aNames.first());
    for (qsizetype i = 1; i < aNames.size(); ++i)
        if (!name.AddGlyph(aNames.at(i)))
            return QString();
    return name.GlyphName();
}

// The outline model names composites through the compound names above.
const bool kComponentNamesInstalled = [] {
    SetGlyphNamesJoiner(&JoinComponentNames);
    return true;
}();

} // namespace

bool IsUnusableGlyphName(const QString &aName)
{
    return aName.isEmpty() || aName.size() > 63;
}

QString UniqueNameInList(const QSet<TTextKey> &aList, const QString &aName)
{
    if (!aList.contains(aName))
        return aName;
    for (int n = 1;; ++n)
        if (const QString candidate = QStringLiteral("%1.%2").arg(aName).arg(n); !aList.contains(candidate))
            return candidate;
}

void TFontContainer::ForceUniqueMappedGlyphNames()
{
    QSet<TTextKey> names;
    auto makeUnique = [&](TGlyphContainer *aGlyph) {
        const QString name = UniqueNameInList(names, aGlyph->Name());
        aGlyph->SetNameDirect(name);
        names.insert(name);
    };
    for (const auto &g : fItems)
        if (!g->fCodepoints.IsEmpty())
            makeUnique(g.get());
    for (const auto &g : fItems)
        if (g->fCodepoints.IsEmpty())
            makeUnique(g.get());
}

QString TFontContainer::ForceUniqueGlyphName(const TGlyphContainer *aGlyph, const QString &aName) const
{
    if (aName.isEmpty())
        return Numbered3(QStringLiteral("Glyph"), aGlyph->GetGlyphIndex());
    TGlyphContainer *other = nullptr;
    if (!GlyphByNameEx(aName, aGlyph, other))
        return aName;
    QString base = aName;
    int number = 0;
    const qsizetype n = aName.size();
    if (n >= 4 && aName[n - 4] == QLatin1Char('.')) {
        bool ok = false;
        const int tail = aName.right(3).toInt(&ok);
        if (ok && tail > 0) {
            base = aName.left(n - 4);
            number = tail;
        }
    }
    QString candidate;
    if (fFastGlyphNameSearchCount > 0) {
        do
            candidate = Numbered3(base, ++number);
        while (GlyphByNameEx(candidate, nullptr, other));
        return candidate;
    }
    // Without the name index every look-up walks the whole font; renaming
    // thousands of glyphs to one name would try thousands of numbers each.
    // One walk collects the names a candidate could meet.
    const QString prefix = Numbered3(base, 0).trimmed().chopped(3);
    QSet<TTextKey> taken;
    for (const auto &g : fItems)
        if (g->Name().startsWith(prefix))
            taken.insert(g->Name());
    do
        candidate = Numbered3(base, ++number);
    while (taken.contains(candidate.trimmed()));
    return candidate;
}

QString TFontContainer::GenerateGlyphNameBasic(int aGlyphIndex)
{
    TGlyphContainer *glyph = Items(aGlyphIndex);
    TGlyphLayerMaster *layer = glyph->Layers().DefaultMaster();
    if (layer && glyph->fCodepoints.IsEmpty()) {
        if (aGlyphIndex == 0)
            return QStringLiteral(".notdef");
        const TOutlineBase *outline = glyph->MainOutline();
        if (!outline || outline->IsEmpty()) {
            const double advance = layer->Metrics().AdvanceWidth();
            if (aGlyphIndex == 1 && advance == 0)
                return QStringLiteral(".null");
            if (aGlyphIndex == 2 && advance > 0)
                return QStringLiteral("nonmarkingreturn");
        }
    }
    const qint32 cp = glyph->PreferredCodePoint();
    return cp >= 0 ? DefaultGlyphName(cp) : QString();
}

QString TFontContainer::GenerateGlyphNameBasicCo(int aGlyphIndex)
{
    TGlyphContainer *glyph = Items(aGlyphIndex);
    if (!glyph->fCodepoints.IsEmpty() || !glyph->MainOutline())
        return QString();
    return glyph->MainOutline()->Elements().GenerateGlyphName();
}

void TFontContainer::ForceBasicUniqueGlyphNames()
{
    TUniqueNameList names;
    for (int i = 0; i < Count(); ++i) {
        TGlyphContainer *glyph = Items(i);
        glyph->SetName(glyph->Name().trimmed());
        if (!IsUnusableGlyphName(glyph->Name()))
            glyph->SetName(names.ForceUniqueName(glyph->Name()));
        else if (const QString basic = GenerateGlyphNameBasic(i); !IsUnusableGlyphName(basic))
            glyph->SetName(names.ForceUniqueName(basic));
    }
    for (int i = 0; i < Count(); ++i) {
        TGlyphContainer *glyph = Items(i);
        if (!IsUnusableGlyphName(glyph->Name().trimmed()))
            continue;
        QString name = GenerateGlyphNameBasicCo(i);
        if (IsUnusableGlyphName(name))
            name = glyph->ReleaseName().left(63);
        if (IsUnusableGlyphName(name))
            name = QStringLiteral("glyph%1").arg(i);
        glyph->SetName(names.ForceUniqueName(name));
    }
}

void TFontContainer::ForceValidPostScriptNames(bool aAsCFF)
{
    // Release names look up the glyphs their ligature parts name; the names
    // do not change before all are made. So each glyph's name is made on
    // several threads, reading only the glyphs, the name index and the glyph
    // list, and only what depends on the glyphs before it (the numbers of
    // unnamed glyphs, the suffixes that part equal names) is settled after,
    // in glyph order.
    TFastGlyphNameSearch fast(*this);
    UpdateIndexes();
    int notdef = -1;
    for (int i = 0; i < Count() && notdef < 0; ++i)
        if (Items(i)->Name() == QStringLiteral(".notdef"))
            notdef = i;
    QStringList names(Count());
    ParallelForRanges(Count(), kNamesPerThread, [&](int aFirst, int aEnd) {
        for (int i = aFirst; i < aEnd; ++i) {
            const TGlyphContainer *g = Items(i);
            if (i == notdef) {
                names[i] = g->Name();
                continue;
            }
            QString name = fIsSymbol ? ToValidGlyphName(g->Name()) : g->ReleaseName();
            names[i] = aAsCFF ? ToValidPostScriptName(name) : name;
        }
    });
    QSet<TTextKey> taken;
    taken.reserve(Count());
    int counter = 1;
    for (QString &name : names) {
        if (name.isEmpty())
            name = QStringLiteral("_%1").arg(counter++);
        // Almost every name is new: one insertion tells, without a search first.
        const qsizetype before = taken.size();
        taken.insert(name);
        if (taken.size() == before) {
            int n = 1;
            while (taken.contains(QString(name + QLatin1Char('.') + QString::number(n))))
                ++n;
            name += QLatin1Char('.') + QString::number(n);
            taken.insert(name);
        }
    }
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetNameDirect(names[i]);
}

void TFontContainer::ClearGlyphNames()
{
    for (const auto &g : fItems)
        g->SetName(QString());
}

namespace {

// The layout model reports a glyph's sources by glyph index.
class TLayoutNameSuggestions : public TGlyphNameSuggestions {
public:
    TLayoutNameSuggestions(TFontContainer &aFont, TGlyphNameData &aData) : fFont(aFont), fData(aData) {}

    int GlyphId() const override { return fData.Glyph->GetGlyphIndex(); }
    void AddFromSingle(int aSource) override
    {
        if (Valid(aSource))
            fData.AddFromSingle(fFont.Items(aSource));
    }
    void AddFromLigature(const QList<int> &aSources) override
    {
        TGlyphContainerList glyphs;
        for (int source : aSources)
            if (Valid(source))
                glyphs.push_back(fFont.Items(source));
        if (glyphs.Count() == aSources.size())
            fData.AddFromLigature(glyphs);
    }
    void SetSuffix(const QString &aText) override { fData.SetSuffix(aText); }
    void SortByPreferredPrefix() override { fData.SortByPreferredPrefix(); }

private:
    bool Valid(int aGlyph) const { return aGlyph >= 0 && aGlyph < fFont.Count(); }

    TFontContainer &fFont;
    TGlyphNameData &fData;
};

} // namespace

// Names from code points first; an unmapped variant follows its mapped base
// (uni0041.sc becomes A.sc when uni0041 became A); then names derived from
// the substitutions that produce a glyph; the rest keep their former names,
// brought up to date and made unique.
void TFontContainer::AutoNameGlyphs()
{
    UpdateIndexes();
    TNewNames names;
    for (const auto &g : fItems)
        names.AddFromGlyph(g.get());
    ClearGlyphNames();
    for (int i = 0; i < Count(); ++i)
        if (const QString basic = GenerateGlyphNameBasic(i); !basic.isEmpty())
            names.SetNewNameSmart(i, basic);
    names.ProcessSmartOnes();
    for (int i = 0; i < Count(); ++i)
        names.SetNewAsOriginal(i);
    // The substitutions are read once for all glyphs: asked glyph by glyph,
    // every glyph would read all of them.
    const TGlyphNameSources sources(*fFeatureSet);
    TGlyphNameList data;
    for (const auto &g : fItems) {
        if (!g->Name().isEmpty())
            continue;
        data.push_back(std::make_unique<TGlyphNameData>(&names, g.get()));
        TLayoutNameSuggestions suggestions(*this, *data.back());
        sources.Suggest(suggestions);
    }
    NameFromSubstitutions(*this, names, data);
}

void TFontContainer::ForceValidNames()
{
    UpdateIndexes();
    for (const auto &g : fItems) {
        QString name = ToValidPostScriptName(g->Name());
        if (name.isEmpty())
            name = QStringLiteral("Glyph.%1").arg(g->GetGlyphIndex(), 3, 10, QLatin1Char('0'));
        g->SetNameDirect(name);
    }
    ForceUniqueMappedGlyphNames();
    fFeatureSet->ForceValidNames();
}

TGlyphNameExtendedInfo TFontContainer::GetGlyphNameInfo(const QString &aName) const
{
    TGlyphNameExtendedInfo info;
    info.GlyphName = aName;
    QString rest = aName;
    QString suffix;
    if (const qsizetype dot = rest.indexOf(QLatin1Char('.')); dot >= 0) {
        suffix = rest.mid(dot + 1);
        rest.truncate(dot);
    }
    QStringList parts = rest.split(QLatin1Char('_'));
    for (QString &part : parts) {
        TGlyphContainer *glyph = nullptr;
        if (!GlyphByName(part, glyph) || !GlobalUnicodeNames || glyph->GetFirstCodePoint() < 0)
            continue;
        const TUnicodeMapping *letter = GlobalUnicodeNames->GetUnicodeCodePointInfo(glyph->GetFirstCodePoint());
        if (!letter)
            continue;
        qint32 other = -1;
        if (letter->GeneralCategory == gcUppercaseLetter) {
            info.GNCase = info.GNCase == gncLower ? gncMixed : info.GNCase == gncMixed ? gncMixed : gncUpper;
            other = letter->LowercaseMapping;
        } else if (letter->GeneralCategory == gcLowercaseLetter) {
            info.GNCase = info.GNCase == gncUpper ? gncMixed : info.GNCase == gncMixed ? gncMixed : gncLower;
            other = letter->UppercaseMapping;
        } else {
            continue;
        }
        TGlyphContainer *otherGlyph = nullptr;
        if (other >= 0 && GlyphByCodepoint(other, otherGlyph))
            part = otherGlyph->Name();
    }
    info.Members = int(parts.size());
    info.GNOtherCase = parts.join(QLatin1Char('_'));
    if (!suffix.isEmpty())
        info.GNOtherCase += QLatin1Char('.') + suffix;
    return info;
}

} // namespace vt
