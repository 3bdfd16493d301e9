/*
 * Holds one glyph's identity, colour parts, layout type and change states, and derives its names,
 * script and type from its code points, name and components. Derivations ask other glyphs in turn:
 * components are walked through EachComponentGlyph, and the parts of a ligature name are looked up
 * in the font container. Setters compare first and report real changes through ChangeStates, which
 * expects an open update bracket on the container. Entering a state also puts the glyph on the
 * container's list of stated glyphs, which the destructor leaves again. Color parts and the tag
 * object are created on first use.
 */
#include "document/GlyphContainer.h"

#include "document/GlyphAttachment.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"

#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

#include <algorithm>

namespace vt {

namespace {

bool IsPrivateUse(qint64 aCodepoint)
{
    return aCodepoint >= 0xE000 && aCodepoint <= 0xF8FF;
}

// Private use values are scalars too, but they carry no public meaning a release name could be
// built on.
bool IsPublicScalar(qint64 aCodepoint)
{
    return IsUnicodeScalar(aCodepoint) && !IsPrivateUse(aCodepoint);
}

// aPrefix and the upper-case hexadecimal digits of aValue, at least four. An
// export names thousands of glyphs this way, so it all goes straight into one
// string.
QString HexName(QStringView aPrefix, qint64 aValue)
{
    // Shifting a negative value right keeps it negative, so the digit loop below would never reach
    // zero and would overrun its buffer.
    if (aValue < 0)
        return aPrefix.toString() + QString::number(aValue, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    // Sixteen digits of four bits each hold a full 64-bit value.
    char16_t digits[16];
    int count = 0;
    do {
        digits[count++] = u"0123456789ABCDEF"[aValue & 0xF];
        aValue >>= 4;
    } while (aValue != 0);
    // Digits are collected lowest first, so padding goes at the end: 0x41 is stored as 1, 4, 0, 0
    // and written backwards as 0041.
    while (count < 4)
        digits[count++] = u'0';
    // The text starts uninitialised; the prefix copy and the digit loop together write exactly its
    // whole length.
    QString text(aPrefix.size() + count, Qt::Uninitialized);
    QChar *out = std::copy(aPrefix.begin(), aPrefix.end(), text.data());
    for (int i = count - 1; i >= 0; --i)
        *out++ = QChar(digits[i]);
    return text;
}

QString Hex4(qint64 aValue)
{
    return HexName({}, aValue);
}

quint32 ScriptOfCodePoint(qint64 aCodepoint)
{
    return aCodepoint >= 0 && GlobalUnicodeScripts ? GlobalUnicodeScripts->GetScript(aCodepoint) : 0;
}

// Neutral scripts (0, 1, 2) give way to the other side; two different
// scripts give the mixed value 8.
quint32 CombineScripts(quint32 aLeft, quint32 aRight)
{
    // With two neutral sides the right one wins, so 1 and 0 give 0.
    if (aLeft <= 2)
        return aRight;
    if (aRight <= 2 || aLeft == aRight)
        return aLeft;
    return 8;
}

// Visits components in element order, skipping other elements and components whose glyph is not
// set. Positions counted by a caller therefore count visited components, not outline elements. A
// null outline visits nothing.
template <class F>
void EachComponentGlyph(const TOutlineBase *aOutline, const F &aAction)
{
    if (!aOutline)
        return;
    const TOutlineElements &elements = aOutline->Elements();
    for (int i = 0; i < elements.Count(); ++i)
        if (const TOutlineComponent *c = elements.Items(i)->AsComponent(); c && c->Component().fGlyph)
            aAction(static_cast<TGlyphContainer *>(c->Component().fGlyph));
}

} // namespace

// The general category decides first and the bidi class only for what is left. U+0301 is a
// nonspacing mark and gives gotMark; the digit 5 is no letter, but its European number class makes
// it a base; a space matches neither and stays unassigned. Without the name table everything is
// unassigned.
TGlyphOpenTypeType OTTypeOfCodePoint(qint64 aCodepoint)
{
    const TUnicodeMapping *info =
        GlobalUnicodeNames && aCodepoint >= 0 ? GlobalUnicodeNames->GetUnicodeCodePointInfo(aCodepoint) : nullptr;
    if (!info)
        return gotUnassigned;
    switch (info->GeneralCategory) {
    case gcNonspacingMark:
        return gotMark;
    case gcUppercaseLetter:
    case gcLowercaseLetter:
    case gcTitlecaseLetter:
    case gcModifierLetter:
    case gcOtherLetter:
        return gotBase;
    default:
        break;
    }
    switch (info->BidiClass) {
    case bcLeftToRight:
    case bcRightToLeft:
    case bcArabicLetter:
    case bcEuropeanNumber:
    case bcArabicNumber:
        return gotBase;
    default:
        return gotUnassigned;
    }
}

// A listed name wins; otherwise the prefix depends on the plane, so U+0416 becomes uni0416 and
// U+1F600 becomes u1F600 when unlisted. Surrogates, out-of-range and private use values give an
// empty string, which tells callers to try another source.
QString ReleaseNameOfCodePoint(qint64 aCodepoint)
{
    if (!IsPublicScalar(aCodepoint))
        return QString();
    const QString listed = GlyphNameOfCodePoint(qint32(aCodepoint));
    if (!listed.isEmpty())
        return listed;
    return HexName(aCodepoint <= 0xFFFF ? u"uni" : u"u", aCodepoint);
}

TGlyphContainer::TGlyphContainer(TFontContainer *aFontContainer, bool aTemporary) : fFontContainer(aFontContainer)
{
    if (!aTemporary)
        enterStates({gsNew});
}

TGlyphContainer::~TGlyphContainer()
{
    // The container keeps track of glyphs with states, so a glyph on that list must be taken off
    // before its memory goes away.
    if (fStatedSlot >= 0 && fFontContainer)
        fFontContainer->forgetStatedGlyph(*this);
}

const TColorGlyphs &TGlyphContainer::ColorGlyphs() const
{
    if (fColor)
        return fColor->Layers;
    // Read only, so one empty list serves every glyph without colour layers.
    static TElementSelection noSelection;
    static const TColorGlyphs none(noSelection);
    return none;
}

// Creates the color parts on demand and wires their changes to this glyph's states. The callbacks
// capture this, so the parts must not outlive the glyph or be handed to another one.
TColorGlyphs &TGlyphContainer::EditColorGlyphs()
{
    if (!fColor) {
        fColor = std::make_unique<TColorParts>(ColorGlyphSelection());
        fColor->Layers.SetOnChange([this] { ChangeStates({gsPropertyChanged}, {}); });
        fColor->Layers.SetOnSelectionChange([this] { Layers().ColorSelectionChanged(); });
    }
    return fColor->Layers;
}

const QByteArray &TGlyphContainer::ColorSVGDocument() const
{
    static const QByteArray none;
    return fColor ? fColor->SVGDocument : none;
}

void TGlyphContainer::SetColorSVGDocument(const QByteArray &aDocument)
{
    // Setting an empty document on a glyph without color parts would only allocate them for
    // nothing.
    if (!fColor && aDocument.isEmpty())
        return;
    EditColorGlyphs();
    fColor->SVGDocument = aDocument;
}

TLayeredGlyph *TGlyphContainer::ColorLayerGlyph(int aIndex) const
{
    const TColorGlyphs &layers = ColorGlyphs();
    return layers.ValidIndex(aIndex) ? layers.Items(aIndex).fGlyph : nullptr;
}

qint32 TGlyphContainer::ColorLayerEntry(int aIndex) const
{
    const TColorGlyphs &layers = ColorGlyphs();
    return layers.ValidIndex(aIndex) ? layers.Items(aIndex).fPaletteEntryIndex : 0;
}

bool TGlyphContainer::ValidPalette(int aPaletteIndex) const
{
    return fFontContainer && fFontContainer->Palettes().ValidIndex(aPaletteIndex);
}

void TGlyphContainer::DrawColorLayers(QImage &aCanvas, const TOutlineDrawOptions &aOptions,
                                      const TOutlinePositionScaleTransformData &aTransform) const
{
    // The palette check also covers a missing container, which the next call dereferences.
    if (ValidPalette(aOptions.PaletteIndex))
        ColorGlyphs().DrawOnBitmap(aCanvas, aOptions, fFontContainer->Palettes()[std::size_t(aOptions.PaletteIndex)],
                                   aTransform);
}

bool TGlyphContainer::HasOutlineMetricsIssues()
{
    if (!IsUsed())
        return false;
    for (int i = 0; i < Layers().Count(); ++i)
        if (Layers().Items(i)->HasOutlineMetricsIssues())
            return true;
    // Beyond its own layers, the glyph of the no-break space U+00A0 must be as wide as that of the
    // space U+0020: widths 250 and 260 count as an issue. Without a space glyph or default masters
    // there is nothing to compare.
    TGlyphContainer *space = nullptr;
    if (!fFontContainer || !fCodepoints.Contains(0x00A0) || !fFontContainer->GlyphByCodepoint(0x0020, space) ||
        !space)
        return false;
    const TGlyphLayerMaster *own = Layers().DefaultMaster();
    const TGlyphLayerMaster *spaces = space->Layers().DefaultMaster();
    return own && spaces && own->Metrics().IntValueAW() != spaces->Metrics().IntValueAW();
}

TTagObject &TGlyphContainer::TagObject() const
{
    if (!fTagObject) {
        fTagObject = std::make_unique<TTagObject>(fFontContainer ? &fFontContainer->Tags() : nullptr);
        // Creation on first use happens behind a const getter, yet later edits of the tags must
        // change this glyph's states, hence the cast.
        auto *self = const_cast<TGlyphContainer *>(this);
        fTagObject->SetOnChange([self](TTagObject &) { self->ChangeStates({gsTagChanged}, {}); });
    }
    return *fTagObject;
}

void TGlyphContainer::SetName(const QString &aName)
{
    // Set even when the name turns out equal, which makes the next GetScript work the script out
    // again.
    fNameChanged = true;
    // The name ends at its first null, line feed or carriage return.
    const auto stop = std::find_if(aName.cbegin(), aName.cend(), [](QChar c) {
        return c == QChar(0) || c == QChar(10) || c == QChar(13);
    });
    const QString name = stop == aName.cend() ? aName : aName.left(stop - aName.cbegin());
    if (name == fName)
        return;
    // The states change before the name does, so the update check in ChangeStates comes ahead of
    // the modification.
    ChangeStates({gsPropertyChanged}, {});
    setNameField(name);
}

void TGlyphContainer::SetOTType(TGlyphOpenTypeType aValue)
{
    if (aValue == fOTType)
        return;
    fOTType = aValue;
    LayoutPropertiesChanged();
}

void TGlyphContainer::SetLigaCompCount(int aValue)
{
    if (aValue == fLigaCompCount)
        return;
    fLigaCompCount = aValue;
    LayoutPropertiesChanged();
}

void TGlyphContainer::LayoutPropertiesChanged()
{
    ChangeStates({gsPropertyChanged}, {});
    Layers().InvalidateCompatibility();
}

void TGlyphContainer::SetExportOptions(TGlyphExportOptions aValue)
{
    if (aValue == fExportOptions)
        return;
    fExportOptions = aValue;
    ChangeStates({gsPropertyChanged}, {});
}

void TGlyphContainer::SetAutoAttach(bool aValue)
{
    if (aValue == fAutoAttach)
        return;
    fAutoAttach = aValue;
    ChangeStates({gsPropertyChanged}, {});
}

void TGlyphContainer::ClearColor()
{
    if (!fColor)
        return;
    fColor->Layers.Clear();
    // The layers have a change callback from EditColorGlyphs, but the SVG document is a plain byte
    // array, so its removal has to be reported here.
    if (!fColor->SVGDocument.isEmpty()) {
        fColor->SVGDocument.clear();
        ChangeStates({gsPropertyChanged}, {});
    }
}

// An explicit ligature type uses the set count, an automatic one the calculated count, and both
// fall back to 1 when the count is not positive. Callers can rely on at least 1.
int TGlyphContainer::LigaCompCountUsed() const
{
    if (fOTType == gotLigature)
        return fLigaCompCount > 0 ? fLigaCompCount : 1;
    if (fOTType == gotAuto && fOTTypeCalc == gotLigature)
        return fLigaCompCountCalc > 0 ? fLigaCompCountCalc : 1;
    return 1;
}

// An explicit base, ligature or mark type wins, then the code point. Only a still unassigned glyph
// with a name of two or more parts takes the type of the glyph its first part names.
TGlyphOpenTypeType TGlyphContainer::OTTypeComplex() const
{
    if (fOTType == gotBase || fOTType == gotLigature || fOTType == gotMark)
        return fOTType;
    TGlyphOpenTypeType type = OTTypeOfCodePoint(GetFirstCodePoint());
    const TComplexGlyphName name(fName);
    if (type != gotUnassigned || name.Ligatures().size() < 2 || !fFontContainer)
        return type;
    TGlyphContainer *first = nullptr;
    if (fFontContainer->GlyphByName(name.LigatureWithSuffix(0), first))
        type = first->OTTypeComplex();
    // Tried last on purpose of precedence: when both lookups find a glyph, the one without the
    // suffix overrides the other.
    if (fFontContainer->GlyphByName(name.LigatureWithoutSuffix(0), first))
        type = first->OTTypeComplex();
    return type;
}

// Counts base components to tell a base from a ligature. Three single bases give gotBase at the
// first, gotLigature with 2 at the second and a count of 3 at the third. Glyphs without components
// keep their type, while those whose first component is not a base end as gotAuto with count 0.
void TGlyphContainer::SetOTType2BasedOnCompositeMembers()
{
    const TOutlineBase *outline = MainOutline();
    bool hasComponents = false;
    EachComponentGlyph(outline, [&](TGlyphContainer *) { hasComponents = true; });
    if (!hasComponents)
        return;
    SetOTType(gotAuto);
    SetLigaCompCount(0);
    int position = 0;
    EachComponentGlyph(outline, [&](TGlyphContainer *g) {
        // Marks advance the position too, so a base following a mark is not taken for the first
        // component.
        const int at = position++;
        if (g->OTTypeComplex() != gotBase)
            return;
        if (at == 0) {
            SetOTType(gotBase);
        } else if (fOTType == gotBase) {
            SetOTType(gotLigature);
            SetLigaCompCount(2);
        } else if (fOTType == gotLigature) {
            const int used = g->LigaCompCountUsed();
            SetLigaCompCount(fLigaCompCount + (used >= 2 ? used : 1));
        }
    });
}

QString TGlyphContainer::DisplayName() const
{
    const QString index = QStringLiteral("#%1").arg(fGlyphIndex);
    return fName.isEmpty() ? index : index + QLatin1Char(' ') + fName;
}

int TGlyphContainer::GetFirstCodePoint() const
{
    if (fCodepoints.IsEmpty())
        return -1;
    // Searches without sorting, so this const method leaves the list's order alone, unlike
    // GetPreferredCodePoint.
    return *std::min_element(fCodepoints.begin(), fCodepoints.end());
}

// Picks the lowest public code point from 0x20 up, so 0x0D, 0x41 and 0xE001 give 0x41. Failing
// that, the last private use value wins over control codes. Among control codes 0, 9, 10 and 13
// hold their place once found: 1 and 9 give 9. An empty list gives -1.
qint32 TGlyphContainer::GetPreferredCodePoint()
{
    // The loop needs ascending order: control codes must come before the values that replace them.
    // This may reorder the stored list.
    if (!std::is_sorted(fCodepoints.begin(), fCodepoints.end()))
        fCodepoints.Sort();
    qint32 result = -1;
    for (int cp : fCodepoints) {
        if (cp < 0x20) {
            if (result != 0 && result != 9 && result != 10 && result != 13)
                result = cp;
            continue;
        }
        result = cp;
        if (!IsPrivateUse(cp))
            return result;
    }
    return result;
}

qint32 TGlyphContainer::PreferredCodePoint() const
{
    // Const only towards the caller, since the call may sort the code points in place; do not hold
    // iterators into them across it.
    return const_cast<TGlyphContainer *>(this)->GetPreferredCodePoint();
}

// Builds a name from the components in order, in two forms at once: joined parts and one run of
// digits. Components f and i give u0066_u0069 and uni00660069. The run is usable only while each
// component has a public code point of at most 0xFFFF.
QString TGlyphContainer::ReleaseNameFromComponents() const
{
    QStringList parts;
    QString digits = QStringLiteral("uni");
    bool digitsUsable = true;
    EachComponentGlyph(MainOutline(), [&](TGlyphContainer *component) {
        const qint32 cp = component->PreferredCodePoint();
        if (IsPublicScalar(cp)) {
            parts << HexName(u"u", cp);
            digitsUsable = digitsUsable && cp <= 0xFFFF;
            digits += Hex4(cp);
        } else {
            // A component without a public code point supplies its own release name, found
            // recursively, with the suffix dropped.
            parts << TComplexGlyphName(component->ReleaseName()).GlyphNameWithoutSuffix();
            digitsUsable = false;
        }
    });
    if (parts.isEmpty())
        return QString();
    const QString joined = parts.join(QLatin1Char('_'));
    // A single component would otherwise yield a name standing for that component's character
    // itself, so the suffix keeps the two apart.
    if (parts.size() == 1)
        return joined + QStringLiteral(".alt");
    // Equal lengths favour the digit run: both forms of the f and i example have 11 characters, so
    // uni00660069 is returned.
    return digitsUsable && digits.size() <= joined.size() ? digits : joined;
}

// Tries sources in falling order of preference: the code point, the parts of the glyph's name, its
// components, and finally its own name made valid. A glyph with only private use code points skips
// the name parts. One without code points needs a font container, because the parts are looked up
// there.
QString TGlyphContainer::ReleaseName() const
{
    if (!fCodepoints.IsEmpty()) {
        const qint32 cp = PreferredCodePoint();
        if (cp == 0)
            return QStringLiteral(".null");
        if (cp == 0x0D)
            return QStringLiteral("nonmarkingreturn");
        const QString name = ReleaseNameOfCodePoint(cp);
        if (!name.isEmpty())
            return name;
    }
    QString result;
    if (fCodepoints.IsEmpty()) {
        TComplexGlyphName parsed(fName);
        bool spoiled = false;
        bool runOpen = false;
        for (int i = 0; i < parsed.Ligatures().size() && !spoiled; ++i) {
            const QString bare = parsed.Ligatures()[i];
            qint64 cp = -1;
            TGlyphContainer *named = nullptr;
            if (fFontContainer->GlyphByNameEx(bare, this, named))
                cp = named->PreferredCodePoint();
            // Each lookup runs only if the one before gave no scalar. A private use value is a
            // scalar, so it stops the search and then spoils the name below.
            if (!IsUnicodeScalar(cp))
                cp = SingleCodePointOfName(bare);
            if (!IsUnicodeScalar(cp))
                cp = SingleCodePointOfName(parsed.LigatureWithSuffix(i));
            if (!IsPublicScalar(cp)) {
                // One part without a public code point discards the whole parsed name, since a
                // partial one would misstate the glyph.
                spoiled = true;
                break;
            }
            const QString listed = GlyphNameOfCodePoint(qint32(cp));
            // Listed names of up to five characters and values above 0xFFFF stand as parts of
            // their own; the rest share a uni run. A part f followed by U+0627 and U+0628, if
            // these have no short listed name, gives f_uni06270628.
            if ((!listed.isEmpty() && listed.size() <= 5) || cp > 0xFFFF) {
                const QString part = !listed.isEmpty() && listed.size() <= 5 ? listed : HexName(u"u", cp);
                result += (result.isEmpty() ? QString() : QStringLiteral("_")) + part;
                runOpen = false;
            } else {
                if (!runOpen)
                    result += (result.isEmpty() ? QString() : QStringLiteral("_")) + QStringLiteral("uni");
                result += Hex4(cp);
                runOpen = true;
            }
        }
        if (spoiled)
            result.clear();
        if (!result.isEmpty())
            result = TComplexGlyphName::ToGlyphName(result, QString(), parsed.Suffixes());
    }
    if (result.isEmpty()) {
        const QString fromComponents = ReleaseNameFromComponents();
        // The name from components must be shorter than the present name to replace it, unless
        // there is no present name.
        if (!fromComponents.isEmpty() && (fromComponents.size() < fName.size() || fName.isEmpty()))
            result = fromComponents;
    }
    if (result.isEmpty())
        result = ToValidGlyphName(fName);
    return result;
}

void TGlyphContainer::InitOTTypeCalc(bool aRecalculate)
{
    if (!aRecalculate)
        return;
    fOTTypeCalc = OTTypeOfCodePoint(GetFirstCodePoint());
}

quint32 TGlyphContainer::GetScript()
{
    // The cached value depends on the change flags for name and code points alone; a changed code
    // point of a glyph named by a part does not refresh it.
    if (!fNameChanged && !fCodepoints.fChanged)
        return fScriptEnum;
    fNameChanged = false;
    fCodepoints.ResetChanges();
    quint32 script = ScriptOfCodePoint(PreferredCodePoint());
    if (script == 0) {
        TComplexGlyphName parsed(fName);
        for (int i = 0; i < parsed.Ligatures().size(); ++i) {
            // A part names its glyph bare, with the name's suffixes, or with
            // its script and no suffix ("ain-ar" of "ain-ar.fina").
            quint32 part = 4;
            for (const QString &candidate : {parsed.Ligatures()[i], parsed.LigatureWithSuffix(i),
                                             parsed.LigatureWithoutSuffix(i)}) {
                TGlyphContainer *named = nullptr;
                if (!fFontContainer->GlyphByName(candidate, named))
                    continue;
                part = ScriptOfCodePoint(named->PreferredCodePoint());
                if (part != 0)
                    break;
            }
            // A part that names no glyph counts as 4, which is not neutral: beside a part of
            // script 5 it makes the result 8.
            script = CombineScripts(script, part);
        }
    }
    // A result of 0 is stored as 4, so callers never see 0 from a fresh calculation.
    fScriptEnum = script == 0 ? 4 : script;
    return fScriptEnum;
}

// Membership flags make a glyph used whatever its code points. Otherwise any code point from 1 up
// does, so a glyph mapped only to 0 is unused. Without code points only glyph 0 qualifies, and
// only if it is unnamed or called .notdef.
bool TGlyphContainer::IsUsed() const
{
    if (fFlags.Contains(gfOTLFGSUB) || fFlags.Contains(gfIsCompositeGlyphMember) ||
        fFlags.Contains(gfIsColorGlyphMember) || fFlags.Contains(gfUVS))
        return true;
    if (!fCodepoints.IsEmpty())
        return std::any_of(fCodepoints.begin(), fCodepoints.end(), [](int cp) { return cp >= 1; });
    return fGlyphIndex == 0 && (fName == QStringLiteral(".notdef") || fName.isEmpty());
}

void TGlyphContainer::setNameField(const QString &aName)
{
    fName = aName;
    if (fFontContainer)
        fFontContainer->glyphNameChanged();
}

QList<TGlyphContainer *> TGlyphContainer::ComponentGlyphs() const
{
    QList<TGlyphContainer *> glyphs;
    const TOutlineBase *outline = MainOutline();
    EachComponentGlyph(outline, [&](TGlyphContainer *g) {
        // Room for every element at the first: a composite's list then
        // grows no more.
        if (glyphs.isEmpty())
            glyphs.reserve(outline->Elements().Count());
        glyphs.append(g);
    });
    return glyphs;
}

// Compares in place without building a list. The counter runs on past the end of aGlyphs, so
// surplus components on either side make the final test fail.
bool TGlyphContainer::ComponentGlyphsAre(const QList<TGlyphContainer *> &aGlyphs) const
{
    qsizetype at = 0;
    bool same = true;
    EachComponentGlyph(MainOutline(), [&](TGlyphContainer *g) {
        same = same && at < aGlyphs.size() && aGlyphs[at] == g;
        ++at;
    });
    return same && at == aGlyphs.size();
}

// Entering states needs an open update bracket on the container, while only leaving them is
// allowed at any time. A state named in both sets ends up left.
void TGlyphContainer::ChangeStates(TGlyphContainerStates aEnter, TGlyphContainerStates aLeave)
{
    if (fFontContainer)
        LogAssert(fFontContainer->UpdateCount() > 0 || aEnter.IsEmpty(),
                  QStringLiteral("Do not change the state outside begin-end-updates!"));
    fStates.fValue -= aLeave;
    enterStates(aEnter - aLeave);
}

// Skips the bracket check of ChangeStates, because the constructor and HasChangedDependancy also
// enter states outside an update.
void TGlyphContainer::enterStates(TGlyphContainerStates aStates)
{
    if (aStates.IsEmpty())
        return;
    fStates.fValue += aStates;
    noteStates();
}

void TGlyphContainer::noteStates()
{
    // A slot of -1 means the container has not listed the glyph yet; any other value keeps it from
    // being reported again.
    if (fStatedSlot == -1 && fFontContainer)
        fFontContainer->noteStatedGlyph(*this);
}

void TGlyphContainer::ResetStates()
{
    fStates.fValue.Clear();
    Layers().ResetStates();
}

// A glyph counts as changed for the glyphs placing it when its own outline
// changed or one of its components did; the answer is remembered as gsChanged.
bool TGlyphContainer::HasChangedDependancy()
{
    if (fStates.Contains(gsChanged))
        return true;
    // Components that place each other would recurse forever. If A places B and B places A, the
    // second question to A answers false here and the first one still decides by the outlines.
    if (fAskingDependancy)
        return false;
    fAskingDependancy = true;
    bool changed = Layers().CalcCombinedStates().Contains(lsOutlineChanged);
    if (!changed)
        EachComponentGlyph(MainOutline(), [&](TGlyphContainer *g) { changed = changed || g->HasChangedDependancy(); });
    fAskingDependancy = false;
    // Only a positive answer is remembered; a negative one is worked out again at each call, so
    // later outline changes are noticed.
    if (changed)
        enterStates({gsChanged});
    return changed;
}

bool TGlyphContainer::HasMemberChanges()
{
    return HasChangedDependancy();
}

void TGlyphContainer::DoPositionGlyphMembers()
{
    // Runs once until the state is cleared, for example by ResetStates. The state is entered
    // before the work starts, so a nested call for this glyph returns at once.
    if (fStates.Contains(gsAutoAttachProcessed))
        return;
    ChangeStates({gsPropertyChanged, gsAutoAttachProcessed}, {});
    if (fFontContainer) {
        // The glyph's own anchors are locked while the members' anchors are
        // carried into it, and unlocked again whatever happens.
        TGlyphAnchors &anchors = fFontContainer->GetFeatureSet().Anchors();
        const int glyph = GlyphIndex();
        anchors.LockAnchors(glyph, true);
        try {
            TFontCompositeAttachment font(*fFontContainer);
            TCompositePositioning(Layers(), glyph, font).DoPositionGlyphMembers();
        } catch (...) {
            anchors.LockAnchors(glyph, false);
            throw;
        }
        anchors.LockAnchors(glyph, false);
    }
    // Runs even without a container, when no positioning took place.
    UpdateLinkedMetrics(false);
}

TLayeredFont *TGlyphContainer::LayeredFont() const
{
    return fFontContainer;
}

} // namespace vt
