// "featureset": builds a layout model from a JSON description, copies it
// into a second font, counts references, names features and lookups and
// writes the feature parameters with their names, then reports the copy in
// the input's form together with what those passes produced. The oracle
// tools/oracle/featureset_oracle.py makes inputs from real fonts and checks
// the report.
#include "RawSfnt.h"
#include "VtCommand.h"

#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.tags.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace vt::tool {

namespace {

// Runs a layout feature set through copying, counting and naming without a real font.
// RunFeatureSet parses the JSON, fills two stand-alone fonts with the same glyph count and axes,
// builds the source set on one and assigns it to a set on the other. The later passes change the
// copy, and ModelToJson prints it beside their results. Objects in the JSON refer to each other by
// position, so axes must exist before variations, lookups before features, and features before
// scripts and variations. The name table is a recording map, so the names the pass adds can be
// listed afterwards.
class TJsonFont : public TLayoutFont {
public:
    int GlyphCount() const override { return fGlyphCount; }
    QString GlyphName(int aGlyph) const override { return QStringLiteral("glyph%1").arg(aGlyph); }
    // The interface asks for a mutable pointer from a const method, hence the cast. The axes stay
    // owned by the font, so the pointer is valid as long as the font is.
    TVariationAxes *Axes() const override { return const_cast<TVariationAxes *>(&fAxes); }

    int fGlyphCount = 0;
    TVariationAxes fAxes;
};

// Keeps names in memory as name id, then language id, then text. An id counts as used once it has
// an entry in the outer map, even if no text has been stored under it.
class TRecordNameTable : public TLayoutNameTable {
public:
    // Finds the lowest unused id from 256 up, where font-specific name ids begin, but does not
    // reserve it: a second call returns the same id until SetNameString or a reservation has
    // marked it.
    int NextFontSpecificNameId() override
    {
        int id = 256;
        while (fUsed.count(id))
            ++id;
        return id;
    }
    // Finds the lowest run of aCount consecutive free ids and marks them. With 256 and 258 used
    // and a count of 2, the starts 256, 257 and 258 each hit a used id, so 259 is returned and 259
    // and 260 are taken.
    int ReserveFontSpecificNameIds(int aCount) override
    {
        int first = 256;
        auto blockFree = [&](int start) {
            for (int k = 0; k < aCount; ++k)
                if (fUsed.count(start + k))
                    return false;
            return true;
        };
        while (!blockFree(first))
            ++first;
        // The bare index expression is what reserves: operator[] creates an empty language map for
        // the id. Without it the next call could hand out the same block.
        for (int k = 0; k < aCount; ++k)
            fUsed[first + k];
        return first;
    }
    // Storing a text also marks the id as used; a second text for the same id and language
    // replaces the first.
    void SetNameString(int aLanguageID, int aNameID, const QString &aText) override
    {
        fUsed[aNameID][aLanguageID] = aText;
    }

    std::map<int, std::map<int, QString>> fUsed;
};

// A tag is brought to exactly four characters: "ab" gains two trailing spaces and "abcde" is cut
// to "abcd". A missing value gives four spaces.
quint32 TagOf(const QJsonValue &aValue)
{
    const QByteArray bytes = aValue.toString().toLatin1().leftJustified(4, ' ', true);
    return TagSignature(bytes[0], bytes[1], bytes[2], bytes[3]);
}

QString TagText(quint32 aTag) { return TagSignatureToString(aTag); }

// A missing key or a value that is no array gives an empty list, so optional JSON keys need no
// test of their own. An element that is not a whole number becomes 0.
QList<int> Ints(const QJsonValue &aValue)
{
    QList<int> result;
    for (const QJsonValue &v : aValue.toArray())
        result << v.toInt();
    return result;
}

QJsonArray IntArray(const QList<int> &aValues)
{
    QJsonArray result;
    for (int v : aValues)
        result.append(v);
    return result;
}

// Works for any list whose items point to objects with Id234(). Those ids are current once
// RebuildIds has run, which ModelToJson does before calling this.
template <class L>
QJsonArray Ids(const L &aList)
{
    QJsonArray result;
    for (const auto &item : aList)
        result.append(item->Id234());
    return result;
}

// Called once for each font with the same input, so source and copy have matching axes. An axis
// record is tag, minimum, default, maximum. The ids are rebuilt after the last axis has been
// added.
void LoadFont(const QJsonObject &aIn, TJsonFont &aFont)
{
    aFont.fGlyphCount = aIn.value(QStringLiteral("glyphs")).toInt();
    for (const QJsonValue &a : aIn.value(QStringLiteral("axes")).toArray()) {
        const QJsonArray axisRecord = a.toArray();
        TVariationAxis *axis = aFont.fAxes.AddVariationAxis();
        axis->AxisTag = TTag(axisRecord[0].toString().toLatin1().constData());
        axis->minValue = axisRecord[1].toDouble();
        axis->defaultValue = axisRecord[2].toDouble();
        axis->maxValue = axisRecord[3].toDouble();
    }
    aFont.fAxes.RebuildIds();
}

// Fills the feature parameters from the optional "params" object and then offers the name records.
// A "size" entry counts just when it holds exactly five numbers; otherwise the optical size is
// left as it was.
void LoadParams(const QJsonObject &aIn, TFeatureParams &aParams)
{
    const QJsonObject params = aIn.value(QStringLiteral("params")).toObject();
    const QList<int> size = Ints(params.value(QStringLiteral("size")));
    if (size.size() == 5) {
        aParams.OpticalSize.DesignSize = quint16(size[0]);
        aParams.OpticalSize.SubfamilyValue = quint16(size[1]);
        aParams.OpticalSize.UISubfamilyNameID = quint16(size[2]);
        aParams.OpticalSize.RangeStartAfter = quint16(size[3]);
        aParams.OpticalSize.RangeEndAt = quint16(size[4]);
    }
    const QJsonObject ss = params.value(QStringLiteral("ss")).toObject();
    // Keys are the set numbers 1 to 20, stored from index 0, so "3" goes to Ids[2]. Keys outside
    // the range are skipped, as are non-numeric ones, which convert to 0.
    for (auto it = ss.begin(); it != ss.end(); ++it)
        if (it.key().toInt() >= 1 && it.key().toInt() <= 20)
            aParams.StylisticSets.Ids[size_t(it.key().toInt() - 1)] = it.value().toInt();
    const QJsonObject cv = params.value(QStringLiteral("cv")).toObject();
    // Character variant keys count from 1 as well, so "1" loads index 0. Each value is the
    // parameter data as hex text, turned back into bytes here.
    for (auto it = cv.begin(); it != cv.end(); ++it)
        aParams.CharacterVariants.LoadFeatureParamsFromStream(it.key().toInt() - 1,
                                                              QByteArray::fromHex(it.value().toString().toLatin1()));
    // The importer offers every name record; the parameters keep theirs.
    for (const QJsonValue &n : aIn.value(QStringLiteral("names")).toArray()) {
        const QJsonArray record = n.toArray();
        aParams.ProcessNaming(record[1].toInt(), record[0].toInt(), record[2].toString());
    }
}

// The order of the loops matters: features pick lookups by index, and scripts and variations pick
// features by index, so each list must be filled before a later one refers to it. The font's axes
// must be loaded already, because the variation conditions look them up.
void BuildSet(const QJsonObject &aIn, TOpenTypeFeatureSet &aSet)
{
    for (const QJsonValue &v : aIn.value(QStringLiteral("lookups")).toArray()) {
        const QJsonObject l = v.toObject();
        TAbstractFeatureSetLookup *lookup = aSet.AddLookup(l.value(QStringLiteral("kind")).toInt());
        // A filter class is made just for an array. An empty array still creates a class without
        // glyphs, which is not the same as no filter; ModelToJson reports the first as [] and the
        // second as null.
        if (l.value(QStringLiteral("filter")).isArray()) {
            auto filter = aSet.GlyphClasses().AddGlyphClass(gcsGDEF, QString());
            filter->AddGlyphByIDs(Ints(l.value(QStringLiteral("filter"))));
            // The set's class list takes over ownership through the move; the lookup is given what
            // Add returns, since filter is empty from here on.
            lookup->SetFilterClass(aSet.GlyphClasses().Add(std::move(filter)));
        }
        lookup->SetFlags(quint16(l.value(QStringLiteral("flags")).toInt()));
    }
    for (const QJsonValue &v : aIn.value(QStringLiteral("features")).toArray()) {
        TOpenTypeFeature *feature = aSet.AddFeature(TagOf(v.toObject().value(QStringLiteral("tag"))));
        for (int index : Ints(v.toObject().value(QStringLiteral("lookups"))))
            feature->Lookups().Add(aSet.Lookups().Items(index));
    }
    auto addFeatures = [&](TOpenTypeFeatureLanguage *aLanguage, const QJsonValue &aIndexes) {
        for (int index : Ints(aIndexes))
            aLanguage->Features().Add(aSet.Features().Items(index));
    };
    for (const QJsonValue &v : aIn.value(QStringLiteral("scripts")).toArray()) {
        const QJsonObject s = v.toObject();
        auto *script = aSet.Scripts().Add(std::make_unique<TOpenTypeFeatureScript>(&aSet, TagOf(s.value(QStringLiteral("tag")))));
        // A missing or null "default" creates no default language, whereas an empty array creates
        // one without features. The report keeps the two apart as null and [].
        if (s.value(QStringLiteral("default")).isArray())
            addFeatures(script->ForceLanguage(0), s.value(QStringLiteral("default")));
        for (const QJsonValue &lv : s.value(QStringLiteral("languages")).toArray())
            addFeatures(script->AddLanguage(TagOf(lv.toObject().value(QStringLiteral("tag")))),
                        lv.toObject().value(QStringLiteral("features")));
    }
    TVariationAxes &axes = *aSet.Font()->Axes();
    for (const QJsonValue &v : aIn.value(QStringLiteral("variations")).toArray()) {
        TOpenTypeFeatureVariation *variation = aSet.Variations().AddVariation();
        for (const QJsonValue &c : v.toObject().value(QStringLiteral("conditions")).toArray()) {
            const QJsonArray condition = c.toArray();
            variation->Conditions().AddConditionUser(axes.Items(condition[0].toInt()), condition[2].toDouble(),
                                                     condition[1].toDouble());
        }
        // Each substitution is a pair of feature indexes, the feature to replace first and its
        // replacement second.
        for (const QJsonValue &s : v.toObject().value(QStringLiteral("substitutions")).toArray())
            variation->Substitutions().AddSubstitution(aSet.Features().Items(s.toArray()[0].toInt()),
                                                       aSet.Features().Items(s.toArray()[1].toInt()));
    }
    LoadParams(aIn, aSet.FeatureParams());
}

// Writes the set in the shape that BuildSet and LoadFont read, so input and report can be compared
// key by key. It is not a pure read: it rebuilds the set's ids first, because the feature and
// lookup references are written as those ids.
QJsonObject ModelToJson(TOpenTypeFeatureSet &aSet)
{
    aSet.RebuildIds();
    TVariationAxes &axes = *aSet.Font()->Axes();
    QJsonArray lookups;
    for (const auto &l : aSet.Lookups()) {
        QJsonValue filter = QJsonValue::Null;
        if (l->FilterClass())
            filter = IntArray(l->FilterClass()->Glyphs());
        lookups.append(QJsonObject{{QStringLiteral("kind"), l->LookupKind()},
                                   {QStringLiteral("flags"), l->Flags()},
                                   {QStringLiteral("filter"), filter}});
    }
    QJsonArray features;
    for (const auto &f : aSet.Features())
        features.append(QJsonObject{{QStringLiteral("tag"), TagText(f->Tag())}, {QStringLiteral("lookups"), Ids(f->Lookups())}});
    QJsonArray scripts;
    for (const auto &s : aSet.Scripts()) {
        QJsonArray languages;
        for (const auto &l : s->Languages())
            languages.append(QJsonObject{{QStringLiteral("tag"), TagText(l->Tag())}, {QStringLiteral("features"), Ids(l->Features())}});
        scripts.append(QJsonObject{
            {QStringLiteral("tag"), TagText(s->Tag())},
            {QStringLiteral("default"), s->DefaultLanguage() ? QJsonValue(Ids(s->DefaultLanguage()->Features())) : QJsonValue::Null},
            {QStringLiteral("languages"), languages}});
    }
    QJsonArray axisList;
    for (const auto &a : axes)
        axisList.append(QJsonArray{TagToString(a->AxisTag), a->minValue, a->defaultValue, a->maxValue});
    QJsonArray variations;
    for (const auto &v : aSet.Variations()) {
        QJsonArray conditions, substitutions;
        // The axis is written as its position among the axes of this set's own font, the same kind
        // of number BuildSet reads.
        for (const auto &c : v->Conditions())
            conditions.append(QJsonArray{axes.IndexOf(c->Axis()), c->MinValue(), c->MaxValue()});
        for (const auto &s : v->Substitutions())
            substitutions.append(QJsonArray{s->FeatureFrom()->Id234(), s->FeatureTo()->Id234()});
        variations.append(QJsonObject{{QStringLiteral("conditions"), conditions}, {QStringLiteral("substitutions"), substitutions}});
    }
    return QJsonObject{{QStringLiteral("glyphs"), aSet.Font()->GlyphCount()}, {QStringLiteral("lookups"), lookups},
                       {QStringLiteral("features"), features},       {QStringLiteral("scripts"), scripts},
                       {QStringLiteral("axes"), axisList},           {QStringLiteral("variations"), variations}};
}

void RunFeatureSet(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    QJsonParseError error;
    // Text that does not parse gives an empty object, and the error test below stops the run
    // before it is used. Valid JSON whose top level is no object passes that test and describes an
    // empty model.
    const QJsonObject in = QJsonDocument::fromJson(ReadWholeFile(aArguments.Positional()[0]), &error).object();
    if (error.error != QJsonParseError::NoError)
        throw VtError(QStringLiteral("%1: %2").arg(aArguments.Positional()[0], error.errorString()));

    // The sets are built on pointers to the fonts, so the fonts are declared first and are
    // destroyed after them.
    TJsonFont sourceFont, copyFont;
    LoadFont(in, sourceFont);
    LoadFont(in, copyFont);
    TOpenTypeFeatureSet source(&sourceFont), copy(&copyFont);
    BuildSet(in, source);
    copy.AssignVX14(source);
    // Compared before the passes below, which work on the copy alone, so the result speaks for the
    // assignment and not for later changes.
    const bool equal = copy.EqualContent(source);

    // The counters have to be brought up to date before RefCount() is read below, and the names
    // created before Name() is.
    copy.UpdateReferenceCounters();
    copy.CreatePrettyNamesEx(true, false);
    TRecordNameTable names;
    // The ids and texts this pass asks for land in the recording table. It runs before the loop
    // below, which reads each feature's parameter bytes.
    copy.FeatureParams().AddToName(names, copy.Features());

    QJsonArray unusedFeatures, unusedLookups, featureNames, lookupNames, addedNames;
    QJsonObject params;
    for (int i = 0; i < copy.Features().Count(); ++i) {
        const TOpenTypeFeature *f = copy.Features()[i];
        if (f->RefCount() == 0)
            unusedFeatures.append(i);
        featureNames.append(f->Name());
        // The report keys parameter bytes by feature index, as hex text; features without any are
        // left out, so a missing key means none.
        if (!f->FeatureParams().isEmpty())
            params.insert(QString::number(i), QString::fromLatin1(f->FeatureParams().toHex()));
    }
    for (int i = 0; i < copy.Lookups().Count(); ++i) {
        if (copy.Lookups()[i]->RefCount() == 0)
            unusedLookups.append(i);
        lookupNames.append(copy.Lookups()[i]->Name());
    }
    // The maps iterate in key order, so rows come sorted by name id and then by language id. An id
    // that was reserved but never given a text has an empty inner map and yields no row.
    for (const auto &[nameId, languages] : names.fUsed)
        for (const auto &[language, text] : languages)
            addedNames.append(QJsonArray{nameId, language, text});

    const QJsonObject out{{QStringLiteral("equalContent"), equal},   {QStringLiteral("model"), ModelToJson(copy)},
                          {QStringLiteral("unusedFeatures"), unusedFeatures}, {QStringLiteral("unusedLookups"), unusedLookups},
                          {QStringLiteral("featureNames"), featureNames},     {QStringLiteral("lookupNames"), lookupNames},
                          {QStringLiteral("params"), params},                 {QStringLiteral("names"), addedNames}};
    // QJsonObject keeps its keys sorted, so the order of the keys in the file does not depend on
    // the order in which they are listed above.
    WriteWholeFile(aArguments.Positional()[1], QJsonDocument(out).toJson(QJsonDocument::Compact));
}

// The empty list means that this command has no option with a value; it works from its two
// positional paths.
const VtCommandRegistrar featureSetCommand({
    QStringLiteral("featureset"),
    QStringLiteral("IN.json OUT.json"),
    QStringLiteral("builds a layout model from JSON, copies it, names and counts, writes the feature parameters; reports as JSON"),
    {},
    RunFeatureSet,
});

} // namespace

} // namespace vt::tool
