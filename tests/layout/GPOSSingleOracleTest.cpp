// Single positioning against fontTools: the subtables of real fonts read,
// prepared and written alone by "vtfont otl-subtables" decode to the font's
// own values, and a value that differs between two masters is written with
// a VariationIndex that fontTools evaluates to that difference.
#include "AnchorFakes.h"
#include "SubtablesOracle.h"

#include "layout/GPOSSingle.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// ASSERT_TRUE can only be used in a function returning void, and it leaves this helper alone:
// after a failed open the caller carries on. The file is closed when the QFile goes out of scope,
// so the bytes are on disk before Python reads them.
void WriteFile(const QString &aPath, const QByteArray &aData)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aData);
}

} // namespace

TEST(GPOSSingleOracle, SubtablesOfRealFontsDecodeToTheFontsValues)
{
    for (const char *font : {"opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
                             "truetype/liberation2/LiberationSans-Regular.ttf"}) {
        SCOPED_TRACE(font);
        // The script must print nothing for a font to pass, so whatever it does print appears in
        // the failure message. EXPECT rather than ASSERT lets the second font run after the first
        // has failed.
        EXPECT_EQ(runSubtablesOracle("otl_subtables_oracle.py", "check", systemFont(QString::fromLatin1(font))),
                  QByteArray());
    }
}

TEST(GPOSSingleOracle, VaryingValueIsWrittenWithAVariationIndex)
{
    TAnchorFont font;
    font.fHasStore = true;
    TOpenTypeFeatureSet set(&font);
    auto *lookup = static_cast<TGPOSSingleLookup *>(set.AddLookup(1));
    auto *sub = static_cast<TGPOSSingleLookupSub *>(lookup->AddSubTable());
    TGPOSSingle *item = sub->Items().Add(std::make_unique<TGPOSSingle>(&set, set.GlyphClasses().ForceByGlyphId(1)));
    // Regular supplies the default value and bold the varying one, so the stored difference has to
    // be -80 - (-50) = -30.
    item->Layers().ForceMaster(font.fRegular, false)->Value().SetXAdvance(-50);
    item->Layers().ForceMaster(font.fBold, false)->Value().SetXAdvance(-80);

    TByteWriter out;
    TTableOptimizer optimizer(&out, 0);
    optimizer.SetFeatureSet(&set);
    sub->SaveToFontStream(out, optimizer);
    // ProcessAll has to run before the bytes of the subtable are taken. The store is saved after
    // that, so that it includes the deltas which writing the subtable has added.
    optimizer.ProcessAll(out);
    TByteWriter store;
    font.fStore.SaveToStream(store, font.fAxes);

    QTemporaryDir folder;
    WriteFile(folder.filePath("single.bin"), out.Data());
    WriteFile(folder.filePath("store.bin"), store.Data());
    // In a VariationIndex table fontTools keeps the outer index in StartSize and the inner one in
    // EndSize; joined as outer << 16 | inner they form the key for the instancer.
    const QByteArray code = R"(
import sys
from fontTools.misc.testTools import FakeFont
from fontTools.ttLib.tables import otBase, otTables
from fontTools.varLib.varStore import VarStoreInstancer
font = FakeFont([".notdef", "one"])
sub = otTables.SinglePos()
sub.decompile(otBase.OTTableReader(open(sys.argv[1], "rb").read(), tableTag="GPOS"), font)
store = otTables.VarStore()
store.decompile(otBase.OTTableReader(open(sys.argv[2], "rb").read()), font)
class Axis:
    axisTag = "wght"
device = sub.Value.XAdvDevice
out = [str(sub.Format), hex(sub.ValueFormat), str(sub.Value.XAdvance)]
for location in (1.0, 0.5):
    instancer = VarStoreInstancer(store, [Axis()], {"wght": location})
    out.append("%g" % instancer[(device.StartSize << 16) | device.EndSize])
print(" ".join(out))
)";
    const QByteArray result =
        runOraclePython(code, {folder.filePath("single.bin"), folder.filePath("store.bin")}).trimmed();
    // 0x44 is XAdvance (0x0004) plus its device offset (0x0040). The default stays -50; the delta
    // is -30 at the full bold location and half of that, -15, at 0.5.
    EXPECT_EQ(result, "1 0x44 -50 -30 -15");

    // Read back: both masters' layers.
    TGPOSSingleLookupSub back(&set, lookup);
    TByteReader r(out.Data());
    // Loading starts behind the 16-bit format word. The bold layer has to be rebuilt from default
    // and delta: -50 + -30 = -80.
    r.Seek(2);
    back.LoadFromFontStream(r);
    ASSERT_EQ(back.Items().Count(), 1);
    const TGPOSValueLayers &layers = back.Items().First()->Layers();
    ASSERT_EQ(layers.Count(), 2);
    EXPECT_EQ(layers.FindByLayer(font.fRegular)->Value().XAdvance(), -50);
    EXPECT_EQ(layers.FindByLayer(font.fBold)->Value().XAdvance(), -80);
}
