// The table optimizer against fontTools: the Coverage and ClassDef tables of
// real fonts placed by "vtfont otl-pack" decode to what was stored, plainly
// and packed, and an overflow is refused; an anchor that differs between
// two masters is written as format 3 whose VariationIndex fontTools
// evaluates to that difference at the second master.
#include "AnchorFakes.h"

#include "layout/TableOptimizer.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

const char *const kScript = "otl_pack_oracle.py";

void WriteFile(const QString &aPath, const QByteArray &aData)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aData);
}

} // namespace

TEST(TableOptimizerOracle, PlacedTablesDecodeWithFontTools)
{
    QTemporaryDir folder;
    const QString vtfont = binaryPath("tools/vtfont/vtfont");
    for (const char *font : {"truetype/dejavu/DejaVuSans.ttf", "opentype/fonts-hosny-amiri/Amiri-Regular.ttf"}) {
        SCOPED_TRACE(font);
        EXPECT_EQ(runOracle(kScript, {"check", systemFont(QString::fromLatin1(font)), vtfont, folder.path()}),
                  QByteArray());
    }
    EXPECT_EQ(runOracle(kScript, {"overflow", vtfont, folder.path()}), QByteArray());
}

TEST(TableOptimizerOracle, VaryingAnchorIsFormat3WithVariationIndex)
{
    TAnchorFont font;
    font.fHasStore = true;
    TFontMaster *middle = font.fMasters.AddMaster(TVarTuple{0.5});
    TOpenTypeFeatureSet set(&font);
    TAnchorClass *top = set.AnchorClasses().CreateClass("top");
    struct Anchor {
        TFontMaster *master;
        int x, y;
    };
    const Anchor anchors[] = {{font.fRegular, 100, 200}, {font.fBold, 160, 150}, {middle, 140, 170}};
    for (const Anchor &a : anchors) {
        TOTGPOSAnchor *anchor = set.Anchors().ForceAnchor(5, top, false, 0, a.master);
        anchor->SetXCoord(qint16(a.x));
        anchor->SetYCoord(qint16(a.y));
    }

    TByteWriter out;
    TTableOptimizer optimizer(&out, 0);
    optimizer.SetFeatureSet(&set);
    out.WriteUInt16(quint16(optimizer.OptStoreAnchorEx(out, 0, ofuint16, 5, top, false, 0, false)));
    optimizer.ProcessAll(out);
    TByteWriter store;
    font.fStore.SaveToStream(store, font.fAxes);

    QTemporaryDir folder;
    WriteFile(folder.filePath("anchor.bin"), out.Data());
    WriteFile(folder.filePath("store.bin"), store.Data());
    const QByteArray code = R"(
import struct, sys
from fontTools.misc.testTools import FakeFont
from fontTools.ttLib.tables import otBase, otTables
from fontTools.varLib.varStore import VarStoreInstancer
font = FakeFont([".notdef"])
data = open(sys.argv[1], "rb").read()
anchor = otTables.Anchor()
anchor.decompile(otBase.OTTableReader(data, offset=struct.unpack(">H", data[:2])[0]), font)
store = otTables.VarStore()
store.decompile(otBase.OTTableReader(open(sys.argv[2], "rb").read()), font)
class Axis:
    axisTag = "wght"
out = [str(anchor.Format), str(anchor.XCoordinate), str(anchor.YCoordinate)]
for location in (1.0, 0.5, 0.25):
    instancer = VarStoreInstancer(store, [Axis()], {"wght": location})
    for device in (anchor.XDeviceTable, anchor.YDeviceTable):
        out.append("%g" % instancer[(device.StartSize << 16) | device.EndSize] if device is not None else "-")
print(" ".join(out))
)";
    const QByteArray result =
        runOraclePython(code, {folder.filePath("anchor.bin"), folder.filePath("store.bin")}).trimmed();
    // Format 3 at the default master's point; at the bold master the deltas
    // are the differences (60, -50); at the middle master (40, -30); a
    // quarter of the way lies between the default and the middle master.
    EXPECT_EQ(result, "3 100 200 60 -50 40 -30 20 -15");
}
