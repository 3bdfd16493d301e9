// Font-level keys: the em size and the metric defaults it gives, axes,
// custom parameters, names, properties, date and version.
#include "formats/glyphs/GlyphsParser.h"

#include "document/FontContainer.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <cmath>

namespace vt {

namespace {

// Rounds to the nearest unit: with an em of 2048, a factor of 0.7 gives 1433.6 and so 1434.
qint32 scaled(int aUnitsPerEm, double aFactor) { return qint32(std::nearbyint(aUnitsPerEm * aFactor)); }

// Text beyond the fourth character is cut off, as a tag has room for four.
TTag tagOf(const QString &aText)
{
    TTag tag = StringToTag(aText.left(4));
    return tag;
}

// A missing parameter leaves the target alone, so the value worked out from the em size stays in
// force.
void setIfPresent(TGlyphsItem *aParameters, const char *aName, qint32 &aTarget)
{
    if (TGlyphsItem *value = FindCustomParameter(aParameters, QLatin1String(aName)))
        aTarget = value->ValueAsInteger();
}

} // namespace

// Fills the defaults from the em size, so it has to run before readCustomParameters, which
// overwrites some of them; run later, it would wipe those overrides. For an em of 1000 the cap
// height becomes 700, the x-height 500 and the underline thickness 25.
void TGlyphsParser::readUnitsPerEm()
{
    const int u = fRoot->Children().ValueAsInteger(QStringLiteral("unitsPerEm"));
    fFontContainer->fGlobalMetrics.SetUnitsPerEm(u);
    fDefaults = TGlyphsMetricDefaults{};
    fDefaults.fCapHeight = scaled(u, 0.7);
    fDefaults.fxHeight = scaled(u, 0.5);
    fDefaults.fSubscriptXSize = fDefaults.fSuperscriptXSize = scaled(u, 0.7);
    fDefaults.fSubscriptYSize = fDefaults.fSuperscriptYSize = scaled(u, 0.65);
    // The OS/2 table measures the subscript offset downwards and the superscript offset upwards,
    // so both are positive.
    fDefaults.fSubscriptYOffset = scaled(u, 0.15);
    fDefaults.fSuperscriptYOffset = scaled(u, 0.45);
    fDefaults.fStrikeoutSize = scaled(u, 0.05);
    fDefaults.fStrikeoutPosition = scaled(u, 0.25);
    fDefaults.fUnderlineThickness = scaled(u, 0.025);
    // The underline lies below the baseline, so the sign is negative: -50 for an em of 1000.
    fDefaults.fUnderlinePosition = -scaled(u, 0.05);
}

// The axes keep the order of the source. readBracketLayer matches rules to axes by position, so
// sorting or skipping an axis here would tie rules to the wrong one.
void TGlyphsParser::readAxes()
{
    TGlyphsItem *axes = fRoot->Children().Find(QStringLiteral("axes"));
    if (!axes)
        return;
    for (const auto &item : axes->Children()) {
        TVariationAxis *axis = fFontContainer->VariationAxes().AddVariationAxis();
        axis->Names.ForceName(item->Children().ValueAsText(QStringLiteral("name")));
        axis->AxisTag = tagOf(item->Children().ValueAsText(QStringLiteral("tag")));
        // A missing key reads as "0" and leaves the axis visible; only the exact text "1" hides
        // it.
        axis->axisHidden = item->Children().ValueAsTextDef(QStringLiteral("hidden"), QStringLiteral("0")) == u'1';
    }
}

// Needs the defaults of readUnitsPerEm in place. It also has to run before the glyph layers are
// read, which use the palettes, the axes and the feature tag set here.
void TGlyphsParser::readCustomParameters()
{
    TFontContainer &font = *fFontContainer;
    TGlobalMetrics &g = font.fGlobalMetrics;
    TGlyphsItem *parameters = fRoot->Children().Find(QStringLiteral("customParameters"));
    auto find = [parameters](const char *aName) { return FindCustomParameter(parameters, QLatin1String(aName)); };
    // Axes can also come as a custom parameter, with capitalised keys. They are added before the
    // mappings below, which look axes up by tag.
    if (TGlyphsItem *axes = find("Axes")) {
        for (const auto &item : axes->Children()) {
            TVariationAxis *axis = font.VariationAxes().AddVariationAxis();
            axis->Names.ForceName(item->Children().ValueAsText(QStringLiteral("Name")));
            axis->AxisTag = tagOf(item->Children().ValueAsText(QStringLiteral("Tag")));
        }
    }
    if (TGlyphsItem *mappings = find("Axis Mappings")) {
        // Set as soon as the parameter exists, even when none of its tags finds an axis.
        fIgnoreAxisLocations = true;
        for (const auto &byTag : mappings->Children()) {
            TVariationAxis *axis = nullptr;
            // A mapping for a tag the font has no axis for is passed over. The key is cut to four
            // characters just as tagOf cuts the axis tags, so the two can match.
            if (!font.VariationAxes().FindUsedByTag(byTag->Key().left(4), axis))
                continue;
            for (const auto &map : byTag->Children())
                axis->AddMap(map->KeyAsFloat(), map->ValueAsFloat());
        }
    }
    if (TGlyphsItem *typo = find("Use Typo Metrics"))
        g.SetUseTypoMetrics(typo->ValueAsBoolean());
    if (TGlyphsItem *feature = find("Feature for Feature Variations")) {
        // Text that is no feature tag leaves the earlier tag in place. addBracketLayer makes its
        // features with this tag.
        quint32 tag = 0;
        if (TryTextToFeatureTag(feature->Value(), tag))
            fFeatureEnum = tag;
    }
    if (TGlyphsItem *origin = find("Variable Font Origin"))
        fVariableFontOrigin = origin->Value();
    // Both names are tried in turn, so when a source has both, the value of the later one is kept.
    for (const char *name : {"openTypeOS2Type", "fsType"})
        if (TGlyphsItem *bits = find(name))
            g.SetFontEmbedding(qint32(bits->ValueAsBits()));
    if (TGlyphsItem *panose = find("panose"))
        fPanose = panose->AsPanose();
    if (TGlyphsItem *ranges = find("unicodeRanges")) {
        // The 128 bits are spread over four words, lowest first. Bit 37 lands in word 1 with the
        // mask 1 << 5, which is 32. Numbers outside 0 to 127 are dropped, as they would index past
        // the array.
        quint32 words[4] = {};
        for (const auto &item : ranges->Children()) {
            const qint32 bit = item->ValueAsInteger();
            if (bit >= 0 && bit <= 127)
                words[bit / 32] |= 1u << (bit % 32);
        }
        g.SetUnicodeRange1(words[0]);
        g.SetUnicodeRange2(words[1]);
        g.SetUnicodeRange3(words[2]);
        g.SetUnicodeRange4(words[3]);
    }
    for (const char *name : {"codePageRanges", "openTypeOS2CodePageRanges"}) {
        TGlyphsItem *ranges = find(name);
        if (!ranges)
            continue;
        quint32 words[2] = {};
        for (const auto &item : ranges->Children()) {
            const QString &text = item->Value();
            // An entry is either a bit number, as in "bit 17", or a code page number such as 1252,
            // which has to be turned into its bit first.
            const int bit = text.startsWith(QLatin1String("bit ")) ? text.mid(4).toInt()
                                                                    : CodePageToRangeBit(item->ValueAsInteger());
            // Two words hold 64 bits: bit 33 sets the mask 2 in the second word. The check also
            // drops a negative result.
            if (bit >= 0 && bit <= 63)
                words[bit / 32] |= 1u << (bit % 32);
        }
        g.SetCodePageRange1(words[0]);
        g.SetCodePageRange2(words[1]);
    }
    if (TGlyphsItem *palettes = find("Color Palettes")) {
        // The source's palettes replace those already there. Colour layers are checked against
        // these entries later, so the palettes have to be complete before the glyph layers are
        // read.
        font.Palettes().clear();
        for (const auto &palette : palettes->Children()) {
            // The reference stays valid because the vector does not grow again until this
            // palette's colours are in.
            TFontPalette &added = font.Palettes().emplace_back();
            for (const auto &color : palette->Children())
                added.fColors.append(color->ValueAsColor());
        }
    }
    for (const char *name : {"openTypeNameLicense", "license"})
        if (TGlyphsItem *text = find(name))
            g.NameLicense().ForceName(text->Value());
    for (const char *name : {"openTypeNameLicenseURL", "licenseURL"})
        if (TGlyphsItem *text = find(name))
            g.NameLicenseURL().ForceName(text->Value());
    if (TGlyphsItem *text = find("trademark"))
        g.NameTrademark().ForceName(text->Value());
    if (TGlyphsItem *text = find("description"))
        g.NameDescription().ForceName(text->Value());
    if (TGlyphsItem *text = find("sampleText"))
        g.NameSample().ForceName(text->Value());
    for (const char *name : {"openTypeOS2VendorID", "vendorID"})
        if (TGlyphsItem *text = find(name))
            g.SetVendID(tagOf(text->Value()));
    if (TGlyphsItem *note = find("note"))
        fNote = note->Value();
    // These overwrite what readUnitsPerEm worked out. The typo, win and hhea values have no
    // em-based default there, so without a parameter they keep the initial value of the struct.
    setIfPresent(parameters, "underlinePosition", fDefaults.fUnderlinePosition);
    setIfPresent(parameters, "underlineThickness", fDefaults.fUnderlineThickness);
    setIfPresent(parameters, "openTypeOS2StrikeoutPosition", fDefaults.fStrikeoutPosition);
    setIfPresent(parameters, "openTypeOS2StrikeoutSize", fDefaults.fStrikeoutSize);
    setIfPresent(parameters, "typoAscender", fDefaults.fTypoAscender);
    setIfPresent(parameters, "typoDescender", fDefaults.fTypoDescender);
    setIfPresent(parameters, "typoLineGap", fDefaults.fTypoLineGap);
    setIfPresent(parameters, "winAscent", fDefaults.fWinAscent);
    setIfPresent(parameters, "hheaAscender", fDefaults.fHheaAscender);
    setIfPresent(parameters, "hheaDescender", fDefaults.fHheaDescender);
    setIfPresent(parameters, "hheaLineGap", fDefaults.fHheaLineGap);
    // Sources write the descent with either sign; it is kept as a depth below the baseline, so 250
    // and -250 both give -250.
    if (TGlyphsItem *descent = find("winDescent"))
        fDefaults.fWinDescent = -std::abs(descent->ValueAsInteger());
}

// Version 2 keeps these names as plain texts at the root, one per key and without languages. A key
// that is missing leaves its list as it was.
void TGlyphsParser::readNamesV2()
{
    TGlobalMetrics &g = fFontContainer->fGlobalMetrics;
    const std::pair<const char *, TSingleNameList *> names[] = {
        {"copyright", &g.NameCopyright()},       {"designer", &g.NameDesigner()},
        {"designerURL", &g.NameDesignerURL()},   {"manufacturer", &g.NameVendor()},
        {"manufacturerURL", &g.NameVendorURL()}};
    for (const auto &[key, list] : names)
        if (TGlyphsItem *text = fRoot->Children().Find(QLatin1String(key)))
            list->ForceName(text->Value());
}

// A localised "values" list takes precedence over a single "value". The names are cleared only
// once one of the two is found, so a property with neither keeps what an earlier step put there.
void TGlyphsParser::readLocalized(TGlyphsItem &aProperty, TSingleNameList &aNames)
{
    if (TGlyphsItem *values = aProperty.Children().Find(QStringLiteral("values"))) {
        aNames.Clear();
        for (const auto &entry : values->Children()) {
            const QString language = entry->Children().ValueAsText(QStringLiteral("language"));
            const QString value = entry->Children().ValueAsText(QStringLiteral("value"));
            if (language == QLatin1String("dflt")) {
                aNames.ForceName(value);
                continue;
            }
            // A language without a number is left out, since its name could not be filed under any
            // language.
            if (const int id = GlyphsLanguageToLanguageId(language); id > 0)
                aNames.ForceName(id, value);
        }
        return;
    }
    if (TGlyphsItem *value = aProperty.Children().Find(QStringLiteral("value"))) {
        aNames.Clear();
        aNames.ForceName(value->Value());
    }
}

// Sends each property to the name list its key stands for; a key that is not in the table is
// ignored.
void TGlyphsParser::readProperties()
{
    TGlyphsItem *properties = fRoot->Children().Find(QStringLiteral("properties"));
    if (!properties)
        return;
    TGlobalMetrics &g = fFontContainer->fGlobalMetrics;
    const std::pair<const char *, TSingleNameList *> names[] = {
        {"familyNames", &g.FontName()},       {"copyrights", &g.NameCopyright()},
        {"designers", &g.NameDesigner()},     {"designerURL", &g.NameDesignerURL()},
        {"manufacturers", &g.NameVendor()},   {"manufacturerURL", &g.NameVendorURL()},
        {"licenses", &g.NameLicense()},       {"licenseURL", &g.NameLicenseURL()},
        {"trademarks", &g.NameTrademark()},   {"descriptions", &g.NameDescription()},
        {"sampleTexts", &g.NameSample()}};
    for (const auto &property : properties->Children()) {
        const QString key = property->Children().ValueAsText(QStringLiteral("key"));
        // The vendor ID is a four-character tag and not a name list, so it is taken out before the
        // table is searched.
        if (key == QLatin1String("vendorID")) {
            g.SetVendID(tagOf(property->Children().ValueAsText(QStringLiteral("value"))));
            continue;
        }
        for (const auto &[name, list] : names)
            if (key == QLatin1String(name))
                readLocalized(*property, *list);
    }
}

// The order relative to readProperties matters, as both write the font name. readLocalized clears
// that list when "familyNames" has values, so the family name set here would be lost if
// readProperties ran afterwards.
void TGlyphsParser::readDateFamilyVersion()
{
    TGlobalMetrics &g = fFontContainer->fGlobalMetrics;
    TGlyphsItems &root = fRoot->Children();
    if (TGlyphsItem *date = root.Find(QStringLiteral("date"))) {
        // The source has one date, which serves as both the creation and the modification time.
        const qint64 seconds = date->ValueAsDate();
        g.SetCreated(seconds);
        g.SetModified(seconds);
    }
    g.FontName().ForceName(root.ValueAsText(QStringLiteral("familyName")));
    TFixedRec revision;
    // The major part of the revision is a signed 16-bit number. The minor part is given in decimal
    // digits and has to be converted into the binary fraction, hence the helper.
    revision.Major = qint16(root.ValueAsInteger(QStringLiteral("versionMajor")));
    SetFixedRecMinorDecimals(revision, root.ValueAsInteger(QStringLiteral("versionMinor")));
    g.SetFontRevision(revision);
}

} // namespace vt
