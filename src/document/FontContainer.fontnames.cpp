// The font container's font names: the name-ID map, name variables, the
// names calculated on export, the repairs after reading and the file name
// of an export.
#include "document/FontContainer.h"

#include "document/FontNaming.h"
#include "framework/System.h"
#include "framework/utils.datetime.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QSysInfo>

namespace vt {

namespace {

// Compares addresses, not contents, so pass the reference obtained from the font itself: a copy of
// the dummy would count as a real instance.
bool IsDummyInstance(const TFontContainer &aFont, const TVarInstance &aInstance)
{
    return &aInstance == &aFont.VarInstances().Dummy();
}

QString DefaultTrimmed(const TSingleNameList &aList)
{
    return TrimControls(aList.DefaultName());
}

// Sets the value of a language, or deletes it when the text is empty.
void SetOrDelete(TSingleNameList &aList, qint32 aLanguage, const QString &aText)
{
    if (aText.isEmpty())
        aList.DeleteName(aLanguage);
    else
        aList.ForceName(aLanguage, aText);
}

// Fixed English names rather than the system locale's, so the version text does not vary with the
// user's language. Indexed by month minus one.
const char *const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

} // namespace

// The result may be null for an ID that has no list, so callers test it before use. The pointer
// refers to the font's own list, and writing through it changes the font.
TSingleNameList *TFontContainer::GetSingleNameListByNameID(qint32 aNameID)
{
    return SingleNameListByNameID(fGlobalMetrics, GetDefaultVarInstance(), aNameID);
}

// An ID without a list leaves aList as it was, rather than clearing it.
void TFontContainer::AssignNameValuesByID(TSingleNameList &aList, qint32 aNameID)
{
    if (const TSingleNameList *list = GetSingleNameListByNameID(aNameID))
        aList.Assign(*list);
}

void TFontContainer::ForceNamingRecord(qint32 aLanguageID, qint32 aNameID, const QString &aText)
{
    if (TSingleNameList *list = GetSingleNameListByNameID(aNameID))
        list->ForceName(aLanguageID, aText);
}

// The name ID does not affect the result; the language used for the expansion is that of the name
// itself.
QString TFontContainer::GetSingleNameOutput(TVarInstance *aInstance, const TSingleName &aName, qint32)
{
    return ExpandNameVariables(aName.Value, aName.Language, fGlobalMetrics, aInstance);
}

// Overwrites each stored value with its expanded text, in every language of the list. The
// variables are lost from the font afterwards, so a later change to the metrics no longer reaches
// these names.
void TFontContainer::ReplaceNameVariables()
{
    TVarInstance &instance = GetDefaultVarInstance();
    for (qint32 nameID = 0; nameID <= 25; ++nameID) {
        TSingleNameList *list = GetSingleNameListByNameID(nameID);
        if (!list)
            continue;
        for (int i = 0; i < list->Count(); ++i)
            list->Item(i)->Value = GetSingleNameOutput(&instance, *list->Item(i), nameID);
    }
}

// Sets the default language only; names in other languages and the style name keep their values.
void TFontContainer::SetFontTestName(const QString &aName)
{
    fGlobalMetrics.FontName().SetDefaultName(aName);
    TVarInstance &instance = GetDefaultVarInstance();
    instance.NameFullFontName().SetDefaultName(aName);
    instance.NamePostScript().SetDefaultName(aName);
}

// The dummy instance contributes no style, so the name is then built from the family alone.
QString TFontContainer::CalcFileName() const
{
    const TVarInstance &instance = GetDefaultVarInstance();
    const QString style = IsDummyInstance(*this, instance) ? QString() : instance.StyleName().DefaultName();
    return MakePostScriptFontName(fGlobalMetrics.FontName().DefaultName(), style);
}

void TFontContainer::FixFontNames()
{
    TVarInstance &instance = GetDefaultVarInstance();
    if (IsDummyInstance(*this, instance))
        return;
    // Handles a name together with its style-map counterpart. With no default family and a
    // style-map family "Foo", "Foo" is copied over and the style-map list is then cleared. With
    // "Foo" and "Foo Light" both lists stay.
    const auto repair = [](TSingleNameList &aName, TSingleNameList &aStyleMap) {
        if (!aName.ContainsDefault())
            aName.Assign(aStyleMap);
        // Must follow the copy above, so that a name just taken over does not remain in both
        // lists.
        if (aName.Same(aStyleMap))
            aStyleMap.Clear();
    };
    repair(fGlobalMetrics.FontName(), instance.NameFontFamily());
    repair(instance.StyleName(), instance.NameFontSubfamily());
    // Read after the repairs, since the style name may only just have been filled from the style
    // map.
    if (TFontMaster *master = fFontMasters->DefaultMaster())
        master->SetName(instance.StyleName().DefaultName());
}

QString TFontContainer::VersionNameText() const
{
    const TDateTimeParts modified =
        DecodeDateTime(UTCToLocalTime(LongDateTimeToDateTime(fGlobalMetrics.Modified())));
    // The build's own word size, so the text tells what really made the font.
    const QString width = QString::number(QSysInfo::WordSize) + QStringLiteral("-bit");
    // A month outside 1 to 12 is clamped, which keeps the table index within 0 to 11. Passing all
    // texts to one arg call matters too: a percent sign in one of them is not taken for a
    // placeholder, as it could be with chained calls.
    return QStringLiteral("Version %1;%2 %3, %4;%5 %6 %7")
        .arg(fGlobalMetrics.FontRevision().ToFontVersionString(),
             QLatin1String(kMonthNames[qBound(1, modified.fMonth, 12) - 1]), QString::number(modified.fDay),
             QString::number(modified.fYear), TSystemUtils::AppName(), TSystemUtils::AppVersion(), width);
}

void TFontContainer::LoadFontNamesFromStream(QIODevice &aStream)
{
    TVarInstance *instance = &GetDefaultVarInstance();
    // The names need a real instance to live in: FixFontNames looks the default instance up again
    // and returns at once if it finds the dummy.
    if (IsDummyInstance(*this, *instance)) {
        instance = fVarInstances->AddInstance();
        fVariationAxes->DefaultCoordinates(instance->Coordinates());
    }
    TFontNaming().LoadFromStream(aStream, fGlobalMetrics, *instance);
    FixFontNames();
}

// Family and style are the source of the other names. aFamilyNames rebuilds the typographic and
// style-map names, aExtendedNames the PostScript, full, unique and version names. A group not
// asked for only has certain missing defaults filled in.
void TFontContainer::AutoCalcNaming(bool aAsVariable, bool aFamilyNames, bool aExtendedNames)
{
    TVarInstance &instance = GetDefaultVarInstance();
    TSingleNameList &family = fGlobalMetrics.FontName();
    TSingleNameList &style = instance.StyleName();
    TSingleNameList &typoFamily = instance.NameTypographicFamily();
    TSingleNameList &typoStyle = instance.NameTypographicSubfamily();
    TSingleNameList &mapFamily = instance.NameFontFamily();
    TSingleNameList &mapStyle = instance.NameFontSubfamily();
    TSingleNameList &uniqueID = instance.NameUniqueFontID();
    TSingleNameList &fullName = instance.NameFullFontName();
    TSingleNameList &version = instance.NameVersion();
    TSingleNameList &postScript = instance.NamePostScript();

    if (!family.ContainsDefault())
        family.SetDefaultName(QStringLiteral("Font"));
    // Kept before the extended names are cleared below; the loop compares against them to decide
    // whether a name without "Regular" may stay.
    const QString formerFullName = fullName.DefaultName();
    const QString formerPostScript = postScript.DefaultName();

    if (aFamilyNames) {
        typoFamily.Clear();
        typoStyle.Clear();
        mapFamily.Clear();
        mapStyle.Clear();
    } else if (!aAsVariable && typoFamily.ContainsDefault() && typoStyle.ContainsDefault()) {
        // Both typographic names must be present: taking over just one would pair it with a family
        // or style from the other naming scheme.
        family.Assign(typoFamily);
        style.Assign(typoStyle);
    }
    for (TSingleNameList *list :
         {&family, &style, &mapFamily, &mapStyle, &typoFamily, &typoStyle, &postScript, &fullName, &uniqueID, &version})
        list->ClearEmpty();
    if (aFamilyNames) {
        if (DefaultTrimmed(family).isEmpty())
            family.SetDefaultName(QStringLiteral("Font"));
        if (DefaultTrimmed(style).isEmpty())
            style.SetDefaultName(QStringLiteral("Regular"));
    }
    // A style-map name alone is enough to prevent the copy. After aFamilyNames both lists are
    // empty, so the copy is made here and the loop may delete it again.
    if (!typoFamily.ContainsDefault() && !mapFamily.ContainsDefault())
        typoFamily.Assign(family);
    if (!typoStyle.ContainsDefault() && !mapStyle.ContainsDefault())
        typoStyle.Assign(style);

    const QString versionText = VersionNameText();
    const QString revision = fGlobalMetrics.FontRevision().ToFontVersionString();
    if (aExtendedNames)
        for (TSingleNameList *list : {&postScript, &fullName, &uniqueID, &version})
            list->Clear();

    // Collected before the loop, which adds and deletes names in four of these lists.
    QList<qint32> languages;
    for (const TSingleNameList *list : {&family, &style, &typoFamily, &typoStyle, &mapFamily, &mapStyle})
        list->CollectLanguages(languages);

    const QString defaultFamily = DefaultTrimmed(family);
    const QString defaultStyle = DefaultTrimmed(style);
    if (!aExtendedNames) {
        const QString familyStyle = defaultFamily + u' ' + defaultStyle;
        if (!fullName.ContainsDefault())
            fullName.SetDefaultName(familyStyle);
        if (!uniqueID.ContainsDefault())
            uniqueID.SetDefaultName(familyStyle + QStringLiteral(":Version ") + revision);
    }

    // Both splits, here and in the loop, must get the same flag, or the plain test and the
    // style-map names would disagree.
    const bool boldAllowed = instance.WeightClass() == 700;
    QString rest, suffix;
    // For family "Foo", a style split into "Light" and "Italic" gives "Foo Light", which differs
    // from "Foo", so it is not plain. A style "Italic" with nothing left over is.
    SplitStyleSuffix(defaultStyle, boldAllowed, rest, suffix);
    // Plain: the style is the style-map suffix alone.
    const bool plain = defaultFamily == TrimControls(defaultFamily + u' ' + rest) && defaultStyle == suffix;

    for (const qint32 language : languages) {
        QString familyText = TrimControls(family.NameByLanguage(language));
        const QString styleText = TrimControls(style.NameByLanguage(language));
        if (aFamilyNames) {
            // Only the default language is split. Elsewhere the whole style text becomes the
            // style-map style and the style-map family is the plain family name.
            QString languageRest, languageSuffix = styleText;
            if (language == cDefaultNameLanguage)
                SplitStyleSuffix(styleText, boldAllowed, languageRest, languageSuffix);
            // Without a family text the name stays empty, which makes SetOrDelete remove the entry
            // instead of storing a bare style.
            const QString mapName = familyText.isEmpty() ? QString() : TrimControls(familyText + u' ' + languageRest);
            // Decided from the default language but applied to each one, so the typographic names
            // go or stay in all languages together.
            if (plain) {
                typoFamily.DeleteName(language);
                typoStyle.DeleteName(language);
            } else {
                if (!familyText.isEmpty())
                    typoFamily.ForceName(language, familyText);
                if (!styleText.isEmpty())
                    typoStyle.ForceName(language, styleText);
            }
            SetOrDelete(mapFamily, language, mapName);
            SetOrDelete(mapStyle, language, languageSuffix);
        }
        if (!aExtendedNames)
            continue;
        if (familyText.isEmpty())
            familyText = defaultFamily;
        // Extended names are written in the default language alone; other languages end here.
        if (language != cDefaultNameLanguage) {
            for (TSingleNameList *list : {&postScript, &fullName, &uniqueID})
                list->DeleteName(language);
            continue;
        }
        const bool regular = styleText == QLatin1String("Regular");
        // With family "Foo" and style "Regular", a former PostScript name made from "Foo" alone is
        // kept. Any other former name is replaced by one made from family and style.
        if (!(formerPostScript == MakePostScriptFontName(familyText, QString()) && regular))
            postScript.SetDefaultName(MakePostScriptFontName(familyText, styleText));
        else
            postScript.SetDefaultName(formerPostScript);
        // The same exception for the full name: a former "Foo" stays "Foo", while anything else
        // becomes "Foo Regular".
        if (!(formerFullName == familyText && regular))
            fullName.SetDefaultName(familyText + u' ' + styleText);
        else
            fullName.SetDefaultName(formerFullName);
        // Carries the style even where the full name omits it, for example "Foo Regular:Version
        // 1.000" at revision text "1.000".
        uniqueID.SetDefaultName(familyText + u' ' + styleText + QStringLiteral(":Version ") + revision);
        version.SetDefaultName(versionText);
    }
}

} // namespace vt
