// Project streams of axes, masters, instances, style attributes and
// variable-font definitions: written, read and written again they give the
// same bytes; older versions load with their defaults. Also the definitions'
// own rules.
#include "VariationTestHelpers.h"

#include "model/variations/FontMasters.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariableFonts.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// A font-like set of the five lists over one axis list.
struct VariationModel {
    // Declared first because several of the lists below are built from it: members are initialised
    // in declaration order and destroyed in reverse, so the axes exist for as long as the lists
    // that refer to them.
    TVariationAxes axes;
    TFontMasters masters{axes};
    TVarInstances instances{axes};
    TStyleAttributes style{axes};
    TVFVariableFonts fonts;
};

// Gives many fields values other than their defaults, so that one lost or shifted in a stream
// shows up. The axes come first, since the masters, instances and style values are stated in terms
// of them.
void Fill(VariationModel &m)
{
    TVariationAxis *weight = AddAxis(m.axes, "wght", 100, 400, 900, {{100, 20}, {400, 80}, {900, 200}});
    weight->Names.ForceName(1031, QStringLiteral("Stärke"));
    TVariationAxis *slant = AddAxis(m.axes, "slnt", -10, 0, 0);
    slant->axisHidden = true;
    slant->axisDiscrete = true;
    AddAxis(m.axes, "ital", 0, 0, 1)->axisUsed = false;
    // Runs after ital is marked unused, which leaves it without a place in locations (its
    // LocationIndex() is -1). The tuples and coordinates below therefore have two entries, wght
    // then slnt.
    m.axes.RebuildIds();

    TFontMaster *regular = m.masters.AddDefault();
    regular->SetName(QStringLiteral("Regular"));
    regular->Metrics().SetCapHeight(700);
    regular->MetricsEx().SetItalicAngle(-9.5);
    regular->SetNote(QStringLiteral("note"));
    // Normalised position: 1 is the wght maximum, and -0.5 is halfway from the slnt default 0 to
    // its minimum -10, so -5.
    TFontMaster *bold = m.masters.AddMaster(TVarTuple{1, -0.5});
    bold->SetName(QStringLiteral("Bold Slanted"));
    m.masters.ForceIntermediate(bold);
    m.masters.ForceColors();
    bold->SetVisible(true);

    TVarInstance *instance = m.instances.AddInstance();
    instance->Coordinates() = TVarCoordinates{140, -5};
    instance->StyleName().SetDefaultName(QStringLiteral("SemiBold"));
    instance->NamePostScript().SetDefaultName(QStringLiteral("Font-SemiBold"));
    instance->NameWWSFamily().ForceName(1031, QStringLiteral("Familie"));
    instance->SetInclude(true);
    instance->SetWeightClass(600);
    instance->SetPanose({2, 11, 7, 3, 0, 0, 0, 0, 0, 4});
    instance->SetFamilyClass(0x0805);
    instance->flags = 0x8001;
    // Left untouched, so an instance with nothing but defaults goes through the streams too.
    m.instances.AddInstance();

    TStatAxisValue *value = m.style.StatAxisValues.AddStatAxisValue();
    value->format = 2;
    value->SetElidable(true);
    value->ValueNames.SetDefaultName(QStringLiteral("Regular"));
    value->AddAxisValue(weight, 400);
    value->rangeMinValue.SetIsMin();
    value->rangeMaxValue = DoubleToFixedRec(450.5);
    value->linkedValue = 700;
    m.style.ElidedFallbackNames.SetDefaultName(QStringLiteral("Regular"));

    TVFVariableFont *font = m.fonts.Add(std::make_unique<TVFVariableFont>());
    font->SetName(QStringLiteral("Upright"));
    font->SetFileName(QStringLiteral("upright.ttf"));
    font->AddSubset()->SetName(QStringLiteral("Weight"));
    TVFSubset *slantSubset = font->AddSubset();
    slantSubset->SetName(QStringLiteral("Slant"));
    slantSubset->SetUserValue(0);
    slantSubset->SetUserMinimum(-5);
}

// Writes the five sections back to back, with nothing added between them to mark where one ends.
// Load() must read them in this same order, and a section that reads too much or too little upsets
// the next.
QByteArray Save(const VariationModel &m)
{
    return Written([&](QIODevice &s) {
        m.axes.SaveToProjectStream(s);
        m.masters.SaveToProjectStream(s);
        m.instances.SaveToProjectStream(s);
        m.style.SaveToProjectStream(s);
        m.fonts.SaveToStream(s);
    });
}

// Mirrors Save() and returns the number of bytes left unread, so 0 means the sections consumed
// exactly what was written. Axes are read first because masters, instances and style values need
// them to make sense of their positions and axis references.
qint64 Load(VariationModel &m, const QByteArray &aBytes)
{
    return ReadFrom(aBytes, [&](QIODevice &s) {
        m.axes.LoadFromProjectStream(s);
        m.masters.LoadFromProjectStream(s);
        m.instances.LoadFromProjectStream(s);
        m.style.LoadFromProjectStream(s);
        m.fonts.LoadFromStream(s);
    });
}

// One axis record of an older axis stream (names in the current layout).
void WriteOldAxis(QIODevice &s, int aVersion)
{
    fdt::WriteTag(s, TTag("wdth"));
    if (aVersion < 2) {
        // The older name layout: count, then language, name ID, length and text.
        fdt::WriteInteger(s, 1);
        fdt::WriteInteger(s, 1033);
        fdt::WriteInteger(s, 0);
        fdt::WriteString(s, QStringLiteral("Width"));
    } else {
        fdt::WriteInteger(s, 1);
        fdt::WriteInteger(s, 1033);
        fdt::WriteString(s, QStringLiteral("Width"));
    }
    // The two versions differ in the name layout alone; from here on they are the same. The three
    // doubles are minimum, default and maximum.
    fdt::WriteInteger(s, 0);
    fdt::WriteBoolean(s, true);
    fdt::WriteDouble(s, 50);
    fdt::WriteDouble(s, 100);
    fdt::WriteDouble(s, 200);
    fdt::WriteBoolean(s, false);
    fdt::WriteInteger(s, 0);
}

} // namespace

TEST(ProjectStreams, WrittenReadAndWrittenAgainGiveTheSameBytes)
{
    VariationModel original;
    Fill(original);
    const QByteArray bytes = Save(original);

    VariationModel loaded;
    EXPECT_EQ(Load(loaded, bytes), 0);
    // Comparing bytes covers the written fields without an equality operator for the types. A
    // field that both saving and loading left out would still pass, hence the separate checks on
    // values below.
    EXPECT_EQ(Save(loaded), bytes);

    EXPECT_TRUE(loaded.axes[1]->axisDiscrete);
    EXPECT_EQ(loaded.axes[2]->LocationIndex(), -1);
    ASSERT_EQ(loaded.masters.Count(), 2);
    EXPECT_EQ(loaded.masters.DefaultMaster(), loaded.masters[0]);
    EXPECT_EQ(loaded.masters[0]->Metrics().CapHeight(), 700);
    EXPECT_EQ(loaded.masters[1]->LayerType(), ltIntermediateMaster);
    EXPECT_EQ(loaded.masters[1]->Color(), 0xFF558416);
    EXPECT_EQ(loaded.instances[0]->Panose(), original.instances[0]->Panose());
    EXPECT_TRUE(loaded.instances[0]->Include());
    // Must be the loaded model's own axis; a pointer to the original's would compare unequal here.
    EXPECT_EQ(loaded.style.StatAxisValues[0]->axisCombinations[0]->axis, loaded.axes[0]);
    ASSERT_EQ(loaded.fonts.Count(), 1);
    EXPECT_TRUE(loaded.fonts[0]->FindSubset(QStringLiteral("Slant"))->Includes().Contains(siUserMinimum));
}

TEST(ProjectStreams, OlderAxisStreamsAreNotDiscrete)
{
    for (int version : {1, 2}) {
        const QByteArray bytes = Written([&](QIODevice &s) {
            fdt::WriteInteger(s, version);
            fdt::WriteInteger(s, 1);
            WriteOldAxis(s, version);
        });
        TVariationAxes axes;
        AddAxis(axes, "wght", 100, 400, 900);
        EXPECT_EQ(ReadFrom(bytes, [&](QIODevice &s) { axes.LoadFromProjectStream(s); }), 0) << version;
        ASSERT_EQ(axes.Count(), 2) << "reading appends";
        EXPECT_FALSE(axes[1]->axisDiscrete);
        EXPECT_EQ(axes[1]->Names.DefaultName(), QStringLiteral("Width"));
        EXPECT_EQ(axes[1]->ItemIndex(), 1);
        EXPECT_EQ(axes[1]->maxValue, 200);
    }
}

TEST(ProjectStreams, OlderMasterStreamsComputeCoordinatesFromTuples)
{
    TVariationAxes axes;
    AddAxis(axes, "wght", 100, 400, 900);
    // Picked around two layout changes: the extended metrics appear at version 3 and the tuple
    // format changes at version 4. Version 1 has neither.
    for (int version : {1, 3, 4}) {
        const QByteArray bytes = Written([&](QIODevice &s) {
            fdt::WriteInteger(s, version);
            fdt::WriteInteger(s, 1);
            fdt::WriteString(s, QStringLiteral("Bold"));
            fdt::WriteBoolean(s, true);
            if (version >= 4) {
                TVarTuple{0.5}.SaveToStreamEx2(s);
            } else {
                // Before version 4 a tuple is a count followed by 2.14 fixed-point numbers; 0.5 is
                // exact there as 8192 / 16384.
                fdt::WriteInteger(s, 1);
                fdt::WriteF2Dot14(s, 0.5);
            }
            fdt::WriteBoolean(s, true);
            fdt::WriteBoolean(s, false);
            fdt::WriteBoolean(s, true);
            fdt::WriteColor(s, 0xFF2A3BAB);
            TVariationMetricsInterpolated metrics(TVarTuple{});
            metrics.SetxHeight(520);
            metrics.SaveToProjectStream(s);
            if (version >= 3) {
                TVariationMetricsExInterpolated ex(TVarTuple{});
                ex.SetLineGap(90);
                ex.SaveToProjectStream(s);
            }
        });
        TFontMasters masters(axes);
        EXPECT_EQ(ReadFrom(bytes, [&](QIODevice &s) { masters.LoadFromProjectStream(s); }), 0) << version;
        ASSERT_EQ(masters.Count(), 1);
        EXPECT_EQ(masters.DefaultMaster(), masters[0]);
        // The stream holds a tuple and no coordinates, so loading derives them: 400 + 0.5 * (900 -
        // 400) = 650.
        EXPECT_EQ(masters[0]->Coordinates(), (TVarCoordinates{650}));
        EXPECT_TRUE(masters[0]->Locked());
        EXPECT_EQ(masters[0]->Metrics().xHeight(), 520);
        EXPECT_EQ(masters[0]->MetricsEx().LineGap(), version >= 3 ? 90 : 0);
        EXPECT_EQ(masters[0]->Note(), QString());
    }
}

TEST(ProjectStreams, OlderInstanceStreamsAreNotIncluded)
{
    VariationModel model;
    Fill(model);
    TVarInstance &source = *model.instances[0];
    for (int version : {2, 3}) {
        const QByteArray bytes = Written([&](QIODevice &s) {
            fdt::WriteInteger(s, version);
            fdt::WriteInteger(s, 1);
            fdt::WriteUInt16(s, source.flags);
            source.Coordinates().SaveToStreamVX14(s);
            source.StyleName().SaveToStream(s);
            source.NamePostScript().SaveToStream(s);
            // A version 2 record ends after the PostScript name; the remaining names, the classes
            // and the Panose bytes begin with version 3.
            if (version < 3)
                return;
            // The order of this list is the order in the stream. Swapping two names would still
            // read without error but put the texts in the wrong fields.
            for (TSingleNameList *names : {&source.NameFontFamily(), &source.NameFontSubfamily(),
                                           &source.NameUniqueFontID(), &source.NameFullFontName(), &source.NameVersion(),
                                           &source.NameCompatibleFull(), &source.NamePostScriptCIDFindfontName(),
                                           &source.NameWWSFamily(), &source.NameWWSSubfamily()})
                names->SaveToStream(s);
            fdt::WriteInteger(s, 600);
            fdt::WriteInteger(s, 3);
            fdt::WritePanose(s, source.Panose());
            fdt::WriteInteger(s, 0x0805);
        });
        TVarInstances instances(model.axes);
        // Put there to be removed: unlike the axis and variable-font lists, this one starts over
        // on loading.
        instances.AddInstance();
        EXPECT_EQ(ReadFrom(bytes, [&](QIODevice &s) { instances.LoadFromProjectStream(s); }), 0) << version;
        ASSERT_EQ(instances.Count(), 1) << "the list is cleared first";
        const TVarInstance &read = *instances[0];
        // The source instance is included, but neither layout carries that flag, so the loaded one
        // has to report false.
        EXPECT_FALSE(read.Include());
        EXPECT_EQ(read.StyleName().DefaultName(), QStringLiteral("SemiBold"));
        EXPECT_EQ(read.NameWWSFamily().NameByLanguage(1031), version >= 3 ? QStringLiteral("Familie") : QString());
        EXPECT_EQ(read.WeightClass(), version >= 3 ? 600 : 400);
        EXPECT_EQ(read.WidthClass(), version >= 3 ? 3 : 5);
    }
}

TEST(ProjectStreams, NewerVariableFontStreamsAreLeftUnread)
{
    VariationModel model;
    Fill(model);
    const QByteArray current = Written([&](QIODevice &s) { model.fonts.SaveToStream(s); });
    QByteArray newer = current;
    // The stream opens with a four-byte version. Altering its first byte makes it newer than the
    // reader knows, with the rest left intact.
    newer[0] = 2;
    // Just the version is consumed, hence size - 4 bytes left over; the font list keeps its single
    // entry.
    EXPECT_EQ(ReadFrom(newer, [&](QIODevice &s) { model.fonts.LoadFromStream(s); }), current.size() - 4);
    EXPECT_EQ(model.fonts.Count(), 1);
    EXPECT_EQ(ReadFrom(current, [&](QIODevice &s) { model.fonts.LoadFromStream(s); }), 0);
    EXPECT_EQ(model.fonts.Count(), 2) << "reading appends";
}

TEST(ProjectStreams, MasterUndoStreamRestoresTuplesClamped)
{
    VariationModel model;
    Fill(model);
    const QByteArray undo = Written([&](QIODevice &s) { model.masters.SaveToUndoStreamAxis(s); });
    TFontMaster *bold = model.masters[1];
    bold->SetTuple(TVarTuple{2, 0});
    EXPECT_EQ(ReadFrom(undo, [&](QIODevice &s) { model.masters.LoadFromUndoStreamAxis(s); }), 0);
    EXPECT_EQ(bold->Tuple(), (TVarTuple{1, -0.5}));

    // An undo stream made by hand: one tuple per master in list order, with no count or version.
    // It thus fits a list with the same number of masters as when it was written.
    const QByteArray beyond = Written([](QIODevice &s) {
        TVarTuple{0, 0}.SaveToStreamEx2(s);
        TVarTuple{2, 0}.SaveToStreamEx2(s);
    });
    ReadFrom(beyond, [&](QIODevice &s) { model.masters.LoadFromUndoStreamAxis(s); });
    // The 2 is clamped to 1, the axis maximum 900, and the pair {900, 200} given to the axis in
    // Fill() turns that into coordinate 200.
    EXPECT_EQ(bold->Coordinates(), (TVarCoordinates{200, 0})) << "clamped to the axis";

    const QByteArray names = Written([&](QIODevice &s) { bold->SaveToUndoStream(s); });
    bold->SetName(QStringLiteral("x"));
    ReadFrom(names, [&](QIODevice &s) { bold->LoadFromUndoStream(s); });
    EXPECT_EQ(bold->Name(), QStringLiteral("Bold Slanted"));
}

TEST(VariableFonts, SubsetValuesAndTheLimitsTheyGiveAnAxis)
{
    TVariationAxes axes;
    TVariationAxis *weight = AddAxis(axes, "wght", 100, 400, 900);
    TVariationAxis *width = AddAxis(axes, "wdth", 50, 100, 200);
    width->axisDiscrete = true;
    TVFVariableFont font;
    struct Limits { double min, def, max; };
    // Collects the three output arguments into a tuple, so one comparison checks them together. It
    // captures font by reference and so sees subsets added later.
    auto limits = [&](const TVariationAxis &aAxis) {
        Limits l{};
        font.AxisLimits(aAxis, l.min, l.def, l.max);
        return std::tuple(l.min, l.def, l.max);
    };
    EXPECT_EQ(limits(*weight), std::tuple(400.0, 400.0, 400.0)) << "no subset pins the default";

    TVFSubset *subset = font.AddSubset();
    subset->SetName(QStringLiteral("Weight"));
    // With a minimum alone, the other two limits stay those of the axis: 400 and 900. The subset
    // is tied to the axis through the name Weight.
    subset->SetUserMinimum(300);
    EXPECT_EQ(limits(*weight), std::tuple(300.0, 400.0, 900.0));
    subset->SetUserValue(700);
    // Giving a user value does not erase the minimum; it stays recorded and is overruled when the
    // limits are worked out.
    EXPECT_TRUE(subset->Includes().Contains(siUserMinimum));
    EXPECT_EQ(limits(*weight), std::tuple(700.0, 700.0, 700.0)) << "the user value wins";

    TVFSubset *lower = font.AddSubset();
    // Added after the first, so a lookup ignoring case would return this one, as the last match
    // wins.
    lower->SetName(QStringLiteral("weight"));
    lower->SetUserMaximum(500);
    EXPECT_EQ(font.FindSubset(QStringLiteral("Weight")), subset) << "case-sensitive";

    TVFSubset *widthRange = font.AddSubset();
    widthRange->SetName(QStringLiteral("Width"));
    // A range does not apply to a discrete axis, so this 75 is passed over and the default 100 is
    // pinned.
    widthRange->SetUserMinimum(75);
    EXPECT_EQ(limits(*width), std::tuple(100.0, 100.0, 100.0)) << "a discrete axis needs a user value";

    TVFSubset *again = font.AddSubset();
    again->SetName(QStringLiteral("Weight"));
    EXPECT_EQ(font.FindSubset(QStringLiteral("Weight")), again) << "the last of several";

    TVFVariableFont copy;
    copy.Assign(font);
    EXPECT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy[0]->UserValue(), 700);
}
