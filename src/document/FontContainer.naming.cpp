// Glyph naming of the font container: unique and valid names, the basic
// names generated from code points and the automatic renaming of a font.
#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <QSet>

namespace vt {

namespace {

bool IsBadName(const QString &aName)
{
    return aName.isEmpty() || aName.size() > 63;
}

QString Numbered3(const QString &aBase, int aNumber)
{
    return aBase + QLatin1Char('.') + QString::number(aNumber).rightJustified(3, QLatin1Char('0'));
}

// The names of one automatic renaming run: entry i is glyph i with the name
// it had before the run.
class TNewNames {
public:
    struct TNewName {
        TGlyphContainer *fGlyph;
        QString fOriginalName;
        bool fSmart = false;
    };

    void AddFromGlyph(TGlyphContainer *aGlyph) { fItems.push_back({aGlyph, aGlyph->Name()}); }
    int Count() const { return int(fItems.size()); }
    TNewName &Item(int aIndex) { return fItems[std::size_t(aIndex)]; }

    void SetNewNameIfEmpty(int aIndex, const QString &aName, bool aSmart)
    {
        TNewName &entry = Item(aIndex);
        if (!entry.fGlyph->Name().isEmpty())
            return;
        setNewName(entry, aName);
        entry.fSmart = aSmart;
    }

    // When glyph uni0041 became A, the still unnamed uni0041.sc becomes A.sc.
    void SetBase(const QString &aOld, const QString &aNew)
    {
        const TComplexGlyphName oldName(aOld), newName(aNew);
        if (aOld == aNew || !oldName.SuffixList().isEmpty() || !newName.SuffixList().isEmpty())
            return;
        for (TNewName &entry : fItems) {
            if (!entry.fGlyph->Name().isEmpty())
                continue;
            const TComplexGlyphName original(entry.fOriginalName);
            if (original.SuffixList().isEmpty() || original.Base() != oldName.Base() ||
                original.Script() != oldName.Script())
                continue;
            setNewName(entry, TComplexGlyphName::ToGlyphName(newName.Base(), newName.Script(), original.Suffixes()));
        }
    }

    void ProcessSmartOnes()
    {
        for (TNewName &entry : fItems)
            if (entry.fSmart)
                SetBase(entry.fOriginalName, entry.fGlyph->Name());
    }

    void SetNewAsOriginal(int aIndex)
    {
        QString name = Item(aIndex).fOriginalName;
        const QString newer = NewNameOfLegacyGlyphName(name);
        if (!newer.isEmpty())
            name = newer;
        if (!name.isEmpty())
            SetNewNameIfEmpty(aIndex, name, false);
    }

private:
    void setNewName(TNewName &aEntry, const QString &aValue)
    {
        QString value = aValue;
        if (value.isEmpty()) {
            const qint32 cp = aEntry.fGlyph->PreferredCodePoint();
            value = cp < 0 ? QStringLiteral("glyph%1").arg(aEntry.fGlyph->GetGlyphIndex()) : GlyphNameForCodePoint(cp);
            if (value.isEmpty())
                value = QStringLiteral("glyph%1").arg(aEntry.fGlyph->GetGlyphIndex());
        }
        aEntry.fGlyph->SetName(fUniqueNames.ForceUniqueName(value));
    }

    std::vector<TNewName> fItems;
    TUniqueNameList fUniqueNames;
};

} // namespace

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
    do
        candidate = Numbered3(base, ++number);
    while (GlyphByNameEx(candidate, nullptr, other));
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
        if (!IsBadName(glyph->Name()))
            glyph->SetName(names.ForceUniqueName(glyph->Name()));
        else if (const QString basic = GenerateGlyphNameBasic(i); !IsBadName(basic))
            glyph->SetName(names.ForceUniqueName(basic));
    }
    for (int i = 0; i < Count(); ++i) {
        TGlyphContainer *glyph = Items(i);
        if (!IsBadName(glyph->Name().trimmed()))
            continue;
        QString name = GenerateGlyphNameBasicCo(i);
        if (IsBadName(name))
            name = glyph->ReleaseName().left(63);
        if (IsBadName(name))
            name = QStringLiteral("glyph%1").arg(i);
        glyph->SetName(names.ForceUniqueName(name));
    }
}

void TFontContainer::ForceValidPostScriptNames(bool aAsCFF)
{
    QStringList names;
    QSet<QString> taken;
    int counter = 1;
    bool notdefSeen = false;
    for (const auto &g : fItems) {
        QString name;
        if (!notdefSeen && g->Name() == QStringLiteral(".notdef")) {
            notdefSeen = true;
            name = g->Name();
        } else {
            name = fIsSymbol ? ToValidGlyphName(g->Name()) : g->ReleaseName();
            if (aAsCFF)
                name = ToValidPostScriptName(name);
        }
        if (name.isEmpty())
            name = QStringLiteral("_%1").arg(counter++);
        if (taken.contains(name)) {
            int n = 1;
            while (taken.contains(name + QLatin1Char('.') + QString::number(n)))
                ++n;
            name += QLatin1Char('.') + QString::number(n);
        }
        taken.insert(name);
        names << name;
    }
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetNameDirect(names[i]);
}

void TFontContainer::ClearGlyphNames()
{
    for (const auto &g : fItems)
        g->SetName(QString());
}

// Names from code points first; an unmapped variant follows its mapped base
// (uni0041.sc becomes A.sc when uni0041 became A); the rest keep their former
// names, brought up to date and made unique.
void TFontContainer::AutoNameGlyphs()
{
    UpdateIndexes();
    TNewNames names;
    for (const auto &g : fItems)
        names.AddFromGlyph(g.get());
    ClearGlyphNames();
    for (int i = 0; i < Count(); ++i)
        if (const QString basic = GenerateGlyphNameBasic(i); !basic.isEmpty())
            names.SetNewNameIfEmpty(i, basic, true);
    names.ProcessSmartOnes();
    for (int i = 0; i < Count(); ++i)
        names.SetNewAsOriginal(i);
    for (int i = 0; i < Count(); ++i)
        names.SetNewNameIfEmpty(i, names.Item(i).fOriginalName, false);
}

} // namespace vt
