// The controller's font property commands on a small variable font (one
// 'wght' axis, masters Regular and Bold, instances Regular and Bold, one STAT
// value): which action each property group makes, at the edges of every
// group too; the changes that record nothing because the value is already
// there; whole name lists per group; masters and instances added, optical
// side-bearings applied; each step undone and redone to the same FONT block.
#include "DocumentTestData.h"

#include "document/ActionFields.h"
#include "document/CharMetricsObjectList.h"
#include "document/FontPropertyValues.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/utils.streams.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayer.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"
#include "model/variations/VariationTestHelpers.h"
#include "model/vocabulary/TagSettings.h"
#include "model/vocabulary/FontDataTypes.namelists.h"

#include <QtEndian>

using namespace vt;
using namespace vt::test;

namespace {

// A property change as a panel would send it, its value in the text form.
TChangedFontData Changed(TUniversalFontProperty aProperty, const QString &aValue, int aIndex = 0)
{
    // The fields are bound to the members of data, so setting "value" by its text lands in the
    // struct that is returned, without this helper knowing which member holds it. Property and
    // index are plain members and are filled in afterwards.
    TChangedFontData data;
    TActionFields fields;
    DescribeChangedFontData(fields, data);
    fields.Set(QStringLiteral("value"), aValue);
    data.FontProperty = aProperty;
    data.Index = aIndex;
    return data;
}

// One number is a full location here because the test font has a single used axis. A second axis
// in the fixture would need a second coordinate in each caller.
TVarCoordinates At(float aWeight)
{
    TVarCoordinates coordinates;
    coordinates << aWeight;
    return coordinates;
}

// A manager with a scripted UI and a ready font, built anew for each case so that undo steps and
// selections do not leak from one case into the next. The font is a reference into the manager,
// which is why the manager is declared first: members are initialised in the order of their
// declaration.
struct PropertyDocument {
    TTrueTypeFontManager manager;
    TScriptedDocumentUI ui;
    TFontContainer &font;

    PropertyDocument() : font(manager.FontContainer())
    {
        manager.SetUI(&ui);
        font.Init(false, 0);
        // The axis has to exist before a master or an instance is placed, since a location holds
        // one coordinate per used axis.
        TVariationAxis *axis = font.AddVariationAxis(0, false);
        axis->InitByTag(QStringLiteral("wght"));
        axis->minValue = 100;
        axis->defaultValue = 400;
        axis->maxValue = 900;
        TFontMasters &masters = font.FontMasters();
        // Init already leaves a default master and one instance, so only the bold ones are added
        // here. That fixes the indexes the tests use: item 0 is at 400 and item 1 at 900, for
        // masters and instances alike.
        masters.DefaultMaster()->SetName(QStringLiteral("Regular"));
        place(masters.DefaultMaster(), 400);
        TFontMaster *bold = masters.AddMaster();
        bold->SetName(QStringLiteral("Bold"));
        place(bold, 900);
        font.VarInstances().Items(0)->Coordinates() = At(400);
        TVarInstance *instance = font.AddVarInstance();
        instance->StyleName().SetDefaultName(QStringLiteral("Bold"));
        instance->Coordinates() = At(900);
        // The class is set by hand and differs from that of instance 0. The check for mixed values
        // at the end of TheCurrentValueRecordsNothing depends on that difference.
        instance->SetWeightClass(700);
        font.BeginUpdate();
        // The tests reach A and B as glyph items 2 and 3, behind the glyphs that Init made.
        // Another glyph added before them would shift both indexes.
        TGlyphContainer *a = AddMapped(font, QStringLiteral("A"), {0x41});
        // A square from x = 100 to x = 500. Its left edge gives A a side-bearing other than the 30
        // that the optical metrics test sets later.
        TContour &c = a->MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
        for (auto [x, y] : {std::pair{100, 0}, {500, 0}, {500, 400}, {100, 400}})
            c.AddNewPointDouble(x, y, true);
        AddMapped(font, QStringLiteral("B"), {0x42});
        font.EndUpdate();
        manager.SelectedLayerInstance().SetLayer(masters.DefaultMaster());
        // The STAT value is made by a command of the manager, not directly in the font, and so it
        // enters the undo list. The list is cleared right after it, because the tests compare
        // steps() with 0. The selection is cleared too, so that each test names its own items.
        manager.ActionFontAxisValuesAdd(1);
        manager.UndoRedoRepeat().Clear();
        font.StyleAttributes().StatAxisValues.ClearSelection();
    }

    void place(TFontMaster *aMaster, float aWeight)
    {
        aMaster->SetCoordinates(At(aWeight));
        font.UpdateAxesValues();
    }

    // Exactly the listed items of every variation list selected.
    void select(std::initializer_list<int> aAxes, std::initializer_list<int> aValues,
                std::initializer_list<int> aMasters, std::initializer_list<int> aInstances)
    {
        // An empty list deselects the whole group. The axis tag case, for example, passes {0} and
        // three empty lists, which leaves the axis as the only selected item of the font's
        // variation lists.
        TIntegerList axes(aAxes), values(aValues), masters(aMasters), instances(aInstances);
        font.VariationAxes().SyncSelection(axes, false);
        font.StyleAttributes().StatAxisValues.SyncSelection(values, false);
        font.FontMasters().SyncSelection(masters, false);
        font.VarInstances().SyncSelection(instances, false);
    }
    // The indexes match what the constructor makes: one axis, one STAT value, two masters, two
    // instances. Items that a test adds later are not covered.
    void selectAll() { select({0}, {0}, {0, 1}, {0, 1}); }

    int steps() const { return manager.UndoRedoRepeat().UndoCount(); }
    // The font written out as project data. Tests compare these bytes to tell whether anything
    // changed, so state that is not part of the project stream goes unnoticed by them.
    QByteArray stream() { return Written([&](QIODevice &s) { font.SaveToProjectStreamEx(s); }); }

    // The action type in the header of the newest step's record.
    int newestActionType() const
    {
        // Looks at the first item of the step only, so the step must hold at least one. Its record
        // may be stored compressed and is unpacked first. The type is the first two bytes, low
        // byte first: 05 01 reads as 0x0105, which is 261.
        const TUndoRedoRepeatItem &item = *manager.UndoRedoRepeat().UndoList().Newest()->UndoRedoRepeatItems(0);
        const QByteArray record = item.IsCompressed() ? DecompressBlock(item.StoredBytes()) : item.StoredBytes();
        return qFromLittleEndian<quint16>(record.constData());
    }

    // Runs the command, expects one step, then undo and redo give back the
    // streams; the step's action type.
    int runAndReplay(const std::function<bool()> &aCommand)
    {
        const QByteArray before = stream();
        const int stepsBefore = steps();
        EXPECT_TRUE(aCommand());
        EXPECT_EQ(steps(), stepsBefore + 1);
        // Without exactly one new step the newest entry is not this command's, or there is none at
        // all. Reading its type or undoing it would then report on something else, so the run ends
        // with -1, which the callers that compare the type see as a mismatch.
        if (steps() != stepsBefore + 1)
            return -1;
        // Read before the undo, while the step is still the newest one on the undo list.
        const int type = newestActionType();
        const QByteArray after = stream();
        manager.PerformUndo();
        EXPECT_TRUE(stream() == before) << "undo";
        manager.PerformRedo();
        EXPECT_TRUE(stream() == after) << "redo";
        // The document is left in the redone state, so callers can go on to check the effect of
        // the command, or run the next one on top of it.
        return type;
    }
};

} // namespace

// Each group is probed with its first marker, one real property and its last marker. The markers
// stand at the ends of the group's range, so a dispatch that leaves out one end shows up as a
// missing step or a wrong action type. They must record a step like a real property, though they
// alter nothing.
TEST(FontPropertyCommands, EachGroupAndItsEdgesMakeTheGroupsAction)
{
    const struct {
        TUniversalFontProperty property;
        const char *value;
        TActionType type;
        std::function<bool(PropertyDocument &)> changed; // nil: the property changes nothing
    } cases[] = {
        {ufpFontFirst, "x", atFontPropertyChange, nullptr},
        {ufpFontName, "Neu", atFontPropertyChange,
         [](PropertyDocument &d) { return d.font.fGlobalMetrics.FontName().DefaultName() == u"Neu"; }},
        {ufpFontLast, "x", atFontPropertyChange, nullptr},
        {ufpAxisFirst, "x", atFontAxesPropertyChange, nullptr},
        {ufpAxisTag, "wdth", atFontAxesPropertyChange,
         [](PropertyDocument &d) { return TagToString(d.font.VariationAxes().Items(0)->AxisTag) == u"wdth"; }},
        {ufpAxisLast, "x", atFontAxesPropertyChange, nullptr},
        {ufpAxisValueFirst, "x", atFontAxisValuesPropertyChange, nullptr},
        {ufpAxisValueName, "Light", atFontAxisValuesPropertyChange,
         [](PropertyDocument &d) {
             return d.font.StyleAttributes().StatAxisValues.Items(0)->ValueNames.DefaultName() == u"Light";
         }},
        {ufpAxisValueLast, "x", atFontAxisValuesPropertyChange, nullptr},
        {ufpMasterFirst, "x", atFontMastersPropertyChange, nullptr},
        {ufpMasterTypoAscender, "1234", atFontMastersPropertyChange,
         [](PropertyDocument &d) { return d.font.FontMasters().Items(1)->Metrics().TypoAscender() == 1234; }},
        {ufpMasterLast, "x", atFontMastersPropertyChange, nullptr},
        {ufpInstanceFirst, "x", atFontInstancesPropertyChange, nullptr},
        {ufpInstanceWeightClass, "650", atFontInstancesPropertyChange,
         [](PropertyDocument &d) { return d.font.VarInstances().Items(1)->WeightClass() == 650; }},
        {ufpInstanceLast, "x", atFontInstancesPropertyChange, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.property));
        PropertyDocument d;
        // List properties act on the selected items. The checks for masters and instances read
        // item 1, so that one has to be selected along with item 0.
        d.selectAll();
        const QByteArray before = d.stream();
        EXPECT_EQ(d.runAndReplay([&] { return d.manager.ActionFontPropertyChange(Changed(c.property, QString::fromLatin1(c.value))); }),
                  c.type);
        // runAndReplay has ended with a redo, so the font is in the state after the command. For a
        // marker that state must equal the one before it, byte for byte, even though a step was
        // recorded.
        if (c.changed)
            EXPECT_TRUE(c.changed(d));
        else
            EXPECT_TRUE(d.stream() == before);
    }

    // ufpUndefined lies in no group, so no action takes it: the command returns false and the undo
    // list stays empty.
    PropertyDocument d;
    EXPECT_FALSE(d.manager.ActionFontPropertyChange(Changed(ufpUndefined, QStringLiteral("x"))));
    EXPECT_EQ(d.steps(), 0);
}

// The value already there records nothing; any other value one step. For the
// variation lists "already there" means on every selected item.
TEST(FontPropertyCommands, TheCurrentValueRecordsNothing)
{
    // Each case prepares a document, sends a value that is already there and then one that is not,
    // both to the same document. The second half matters as much as the first, since a command
    // that refused everything would pass the first one alone.
    const struct {
        const char *label;
        std::function<void(PropertyDocument &)> setup;
        TChangedFontData same;
        TChangedFontData other;
    } cases[] = {
        {"font name in the default language",
         [](PropertyDocument &d) {
             // Languages 1033 and 1031 are US English and German. Only the default language counts
             // in the comparison: "Muster" is already the German name, yet sending it must record
             // a step, because the default name is "Sample".
             d.font.fGlobalMetrics.FontName().ForceName(1033, QStringLiteral("Sample"));
             d.font.fGlobalMetrics.FontName().ForceName(1031, QStringLiteral("Muster"));
         },
         Changed(ufpFontName, QStringLiteral("Sample")), Changed(ufpFontName, QStringLiteral("Muster"))},
        {"units per em", [](PropertyDocument &d) { d.font.fGlobalMetrics.SetUnitsPerEm(1000); },
         Changed(ufpFontUnitsPerEm, QStringLiteral("1000")), Changed(ufpFontUnitsPerEm, QStringLiteral("2048"))},
        {"revision", [](PropertyDocument &d) { d.font.fGlobalMetrics.SetFontRevision(DoubleToFixedRec(1.5)); },
         Changed(ufpFontRevision, QStringLiteral("1.5")), Changed(ufpFontRevision, QStringLiteral("1.25"))},
        {"vendor tag padded", [](PropertyDocument &d) { d.font.fGlobalMetrics.SetVendID(StringToTag(QStringLiteral("ab"))); },
         Changed(ufpFontVendorID, QStringLiteral("ab")), Changed(ufpFontVendorID, QStringLiteral("abc"))},
        {"unicode ranges",
         [](PropertyDocument &d) {
             // The text form has four words separated by commas, and each may be decimal or
             // hexadecimal. The last one has only its top bit set, 2147483648, which does not fit
             // a signed 32-bit number, so parsing and comparing have to be unsigned.
             d.font.fGlobalMetrics.SetUnicodeRange1(1);
             d.font.fGlobalMetrics.SetUnicodeRange4(0x80000000u);
         },
         Changed(ufpFontUnicodeCharacterRanges, QStringLiteral("1,0,0,0x80000000")),
         Changed(ufpFontUnicodeCharacterRanges, QStringLiteral("1,0,0,0"))},
        {"last resort", [](PropertyDocument &d) { d.font.fGlobalMetrics.SetLastResort(true); },
         Changed(ufpFontLastResort, QStringLiteral("true")), Changed(ufpFontLastResort, QStringLiteral("false"))},
        {"design languages", [](PropertyDocument &d) { d.font.fGlobalMetrics.SetDataDlng(QStringLiteral("Latn")); },
         Changed(ufpFontDesignLanguages, QStringLiteral("Latn")), Changed(ufpFontDesignLanguages, QStringLiteral("Grek"))},
        {"axis tag", [](PropertyDocument &d) { d.select({0}, {}, {}, {}); }, Changed(ufpAxisTag, QStringLiteral("wght")),
         Changed(ufpAxisTag, QStringLiteral("wdth"))},
        {"STAT value default", [](PropertyDocument &d) { d.select({}, {0}, {}, {}); },
         Changed(ufpAxisValueDefault, QStringLiteral("400")), Changed(ufpAxisValueDefault, QStringLiteral("500"))},
        {"ascender shared by both masters",
         [](PropertyDocument &d) {
             // Both masters are set to 800 by hand, so 800 is the current value on every selected
             // item, while 801 is the current value on none.
             d.select({}, {}, {0, 1}, {});
             for (int m : {0, 1})
                 d.font.FontMasters().Items(m)->Metrics().SetTypoAscender(800);
         },
         Changed(ufpMasterTypoAscender, QStringLiteral("800")), Changed(ufpMasterTypoAscender, QStringLiteral("801"))},
        {"master location", [](PropertyDocument &d) { d.select({}, {}, {1}, {}); },
         Changed(ufpMasterLocation, QStringLiteral("900"), 0), Changed(ufpMasterLocation, QStringLiteral("800"), 0)},
        {"instance name", [](PropertyDocument &d) { d.select({}, {}, {}, {1}); },
         Changed(ufpInstanceName, QStringLiteral("Bold")), Changed(ufpInstanceName, QStringLiteral("Heavy"))},
        // The "Multiple" field left empty: the differing names stay.
        {"instance names left empty while they differ", [](PropertyDocument &d) { d.select({}, {}, {}, {0, 1}); },
         Changed(ufpInstanceName, QString()), Changed(ufpInstanceName, QStringLiteral("Heavy"))},
        {"axis value names left empty while they differ",
         [](PropertyDocument &d) {
             // The fixture has a single STAT value, so a second one with another name is added to
             // make the names differ. It must be in the list before index 1 can be selected.
             TStatAxisValue &other = *d.font.StyleAttributes().StatAxisValues.AddStatAxisValue();
             other.format = 1;
             other.ValueNames.ForceName(QStringLiteral("Other"));
             d.font.StyleAttributes().StatAxisValues.RebuildIds();
             d.select({}, {0, 1}, {}, {});
         },
         Changed(ufpAxisValueName, QString()), Changed(ufpAxisValueName, QStringLiteral("Heavy"))},
        {"master names left empty while they differ", [](PropertyDocument &d) { d.select({}, {}, {0, 1}, {}); },
         Changed(ufpMasterName, QString()), Changed(ufpMasterName, QStringLiteral("Heavy"))},
        {"one PANOSE digit of both instances",
         [](PropertyDocument &d) {
             // The index picks the PANOSE digit, counted from one: family type, serif style,
             // weight. So 6 at index 3 is already there on both instances, while the same 6 at
             // index 4, the proportion, is a change.
             d.select({}, {}, {}, {0, 1});
             for (int i : {0, 1}) {
                 TPanose panose;
                 panose.Weight = 6;
                 d.font.VarInstances().Items(i)->SetPanose(panose);
             }
         },
         Changed(ufpInstancePanoseField, QStringLiteral("6"), 3), Changed(ufpInstancePanoseField, QStringLiteral("6"), 4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        PropertyDocument d;
        c.setup(d);
        // The refused command must return false and also leave the undo list empty, so the undo
        // menu gains no step that does nothing.
        EXPECT_FALSE(d.manager.ActionFontPropertyChange(c.same));
        EXPECT_EQ(d.steps(), 0);
        // The action type is not compared here. The expectations inside runAndReplay do the
        // checking: one step, and the same streams after undo and redo.
        d.runAndReplay([&] { return d.manager.ActionFontPropertyChange(c.other); });
    }

    // Values that differ between the selected items are never "already there".
    PropertyDocument d;
    // Instance 1 already has class 700 and instance 0 does not. A comparison with only one of them
    // could take 700 for the current value. The step must be recorded, and instance 0 must follow.
    d.select({}, {}, {}, {0, 1});
    d.runAndReplay([&] { return d.manager.ActionFontPropertyChange(Changed(ufpInstanceWeightClass, QStringLiteral("700"))); });
    EXPECT_EQ(d.font.VarInstances().Items(0)->WeightClass(), 700);
}

// The same walk along the group edges as for single properties, now for the command that takes a
// list of names in several languages and replaces the target's list with it.
TEST(FontPropertyCommands, SingleNamesGoToTheGroupsAction)
{
    const struct {
        TUniversalFontProperty property;
        TActionType type;
        std::function<const TSingleNameList *(PropertyDocument &)> list; // nil: no list changes
    } cases[] = {
        {ufpFontFirst, atFontSetSingleName, nullptr},
        {ufpFontCopyright, atFontSetSingleName,
         [](PropertyDocument &d) { return &d.font.fGlobalMetrics.NameCopyright(); }},
        {ufpFontLast, atFontSetSingleName, nullptr},
        {ufpAxisFirst, atFontAxesSetSingleName, nullptr},
        {ufpAxisName, atFontAxesSetSingleName, [](PropertyDocument &d) { return &d.font.VariationAxes().Items(0)->Names; }},
        {ufpAxisLast, atFontAxesSetSingleName, nullptr},
        {ufpAxisValueFirst, atFontAxisValuesSetSingleName, nullptr},
        {ufpAxisValueName, atFontAxisValuesSetSingleName,
         [](PropertyDocument &d) { return &d.font.StyleAttributes().StatAxisValues.Items(0)->ValueNames; }},
        {ufpAxisValueLast, atFontAxisValuesSetSingleName, nullptr},
        {ufpMasterFirst, atFontMastersSetSingleName, nullptr},
        {ufpMasterName, atFontMastersSetSingleName, nullptr},
        {ufpMasterLast, atFontMastersSetSingleName, nullptr},
        {ufpInstanceFirst, atFontInstancesSetSingleName, nullptr},
        {ufpInstanceFontFamily, atFontInstancesSetSingleName,
         [](PropertyDocument &d) { return &d.font.VarInstances().Items(1)->NameFontFamily(); }},
        {ufpInstanceLast, atFontInstancesSetSingleName, nullptr},
    };
    // Two languages, US English (1033) and French (1036), so that a command which passed on only
    // the default name would be caught.
    TSingleNameList names;
    names.ForceName(1033, QStringLiteral("Name"));
    names.ForceName(1036, QStringLiteral("Nom"));
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.property));
        PropertyDocument d;
        // Only item 1 of the masters and instances is selected, and the instance check reads the
        // family names of that same item.
        d.select({0}, {0}, {1}, {1});
        const QByteArray before = d.stream();
        EXPECT_EQ(d.runAndReplay([&] { return d.manager.ActionFontSetSingleName(c.property, names); }), c.type);
        // Besides the markers this covers ufpMasterName. A master's name is one plain string, not
        // a list by language, so the command records its step but the font stays the same.
        if (!c.list) {
            EXPECT_TRUE(d.stream() == before);
            continue;
        }
        const TSingleNameList &list = *c.list(d);
        // Exactly two entries, and both languages found: the target holds the list that was sent
        // and nothing left over from before.
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(list.NameByLanguage(1033), u"Name");
        EXPECT_EQ(list.NameByLanguage(1036), u"Nom");
    }

    PropertyDocument d;
    EXPECT_FALSE(d.manager.ActionFontSetSingleName(ufpUndefined, names));
    EXPECT_EQ(d.steps(), 0);
}

TEST(FontPropertyCommands, MastersAddedNewAtALocationAndFromAnotherFont)
{
    PropertyDocument d;
    TFontMasters &masters = d.font.FontMasters();
    // With no source font, no source master and an empty location the command makes a blank master
    // under its standard name.
    EXPECT_EQ(d.runAndReplay([&] { return d.manager.ActionFontMastersAdd(nullptr, nullptr, {}); }), atFontMastersAdd);
    ASSERT_EQ(masters.Count(), 3);
    EXPECT_EQ(masters.Items(2)->Name(), u"New Master");

    // Halfway from the default to the top of the axis: 650.
    d.runAndReplay([&] { return d.manager.ActionFontMastersAdd(&d.font, nullptr, TVarTuple{0.5}); });
    ASSERT_EQ(masters.Count(), 4);
    // The tuple is normalized, with 0 at the default and 1 at the maximum: 400 + 0.5 × (900 − 400)
    // = 650. The master itself stores the axis value, not the 0.5.
    EXPECT_FLOAT_EQ(masters.Items(3)->Coordinates()[0], 650);
    EXPECT_TRUE(masters.Items(3)->Selected());

    // A tag colour the import brings along goes again with the undo.
    PropertyDocument source;
    source.font.FontMasters().Items(1)->SetName(QStringLiteral("Black"));
    // Item 2 is the glyph A. Its colour has no counterpart in the receiving font yet, so the
    // import has to add one tag there, which the count below shows.
    source.font.Items(2)->TagObject().SetTagColor(0xFF123456);
    const int tags = d.font.Tags().Count();
    d.runAndReplay([&] {
        return d.manager.ActionFontMastersAdd(&source.font, source.font.FontMasters().Items(1), {});
    });
    ASSERT_EQ(masters.Count(), 5);
    EXPECT_EQ(masters.Items(4)->Name(), u"Black");
    EXPECT_FLOAT_EQ(masters.Items(4)->Coordinates()[0], 900);
    EXPECT_EQ(d.font.Tags().Count(), tags + 1);
    d.manager.PerformUndo();
    EXPECT_EQ(d.font.Tags().Count(), tags);
    // Brings the imported master back, since the doubling below starts from five masters.
    d.manager.PerformRedo();

    // Every master of the font itself: as many as there were, not more.
    d.runAndReplay([&] { return d.manager.ActionFontMastersAdd(&d.font, nullptr, {}); });
    // Source and target are the same font here, so the list being copied grows while it is read.
    // Five masters were there, five are added, ten result. A loop that followed the growing count
    // would not stop there.
    EXPECT_EQ(masters.Count(), 10);
}

TEST(FontPropertyCommands, InstancesAddedAtALayersLocation)
{
    const struct {
        const char *label;
        float weight;
        const char *name;
    } cases[] = {{"a master", 900, "Bold"}, {"between the masters", 650, "wght 650"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        PropertyDocument d;
        TVarTuple tuple;
        // Turns the axis value into a normalized tuple, 650 into 0.5 and 900 into 1, which is the
        // form an interpolated layer takes.
        d.font.VariationAxes().SetTuple(tuple, At(c.weight));
        const TLayerInterpolated interpolated(tuple);
        // The cast gives both branches a common base type, so the reference binds to the master or
        // to the local layer itself and not to a sliced copy.
        const TBaseLayer &layer =
            c.weight == 900 ? static_cast<const TBaseLayer &>(*d.font.FontMasters().Items(1)) : interpolated;
        EXPECT_EQ(d.runAndReplay([&] { return d.manager.ActionFontInstancesAdd(layer); }), atFontInstancesAdd);
        const TVarInstance &instance = *d.font.VarInstances().Last();
        EXPECT_FLOAT_EQ(instance.Coordinates()[0], c.weight);
        // At a master the new instance takes the master's name. Between masters there is none to
        // take, so the name is put together from the axis tag and the value.
        EXPECT_EQ(instance.StyleName().DefaultName(), QLatin1String(c.name));
    }
}

TEST(FontPropertyCommands, OpticalMetricsSetTheListedCharactersOnly)
{
    PropertyDocument d;
    const TGlyphLayerMaster &a = *d.font.Items(2)->Layers().DefaultMaster();
    const TGlyphLayerMaster &b = *d.font.Items(3)->Layers().DefaultMaster();
    // B is in the font but not in the list, so its left side-bearing is noted here and must be the
    // same at the end.
    const int bLeft = b.Metrics().IntValueLSB();
    TCharMetricsObjectList list;
    // The arguments are the code point, the left and the right side-bearing. 0x43 has no glyph in
    // this font, and its entry must be passed over without disturbing the one for A.
    list.Add(0x41, 30, 40);
    list.Add(0x43, 1, 1);
    EXPECT_EQ(d.runAndReplay([&] { return d.manager.ActionFontOpticalMetrics(list); }), atFontOpticalMetrics);
    EXPECT_EQ(a.Metrics().IntValueLSB(), 30);
    EXPECT_EQ(a.Metrics().IntValueRSB(), 40);
    EXPECT_EQ(b.Metrics().IntValueLSB(), bLeft);
}
