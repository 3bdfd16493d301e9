// The glyph transformer in "vtfont cmd": the wizard is answered by the
// arguments, and the worker is a built-in one that applies an affine matrix
// to the outlines, so that the command, its step and its roll-back run on a
// real font.
//   Transform A,B,C,D,E,F SELECTEDONLY [TARGET]
// x' = A·x + C·y + E, y' = B·x + D·y + F; SELECTEDONLY true works on the
// selected glyphs, false on every glyph; TARGET stActiveLayer (the default)
// transforms the shown master's layers, any other target every layer.
#include "CmdRegistry.h"

#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TransformationWorker.h"
#include "document/TrueTypeFontManager.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

namespace vt::tool {

namespace {

class TMatrixWorker : public TTransformationWorker {
public:
    using TTransformationWorker::TTransformationWorker;

protected:
    void Perform(TTransformRecordWriter &aWriter) override
    {
        const QStringList values = Job().fProgram.split(u',');
        TCM matrix;
        for (int i = 0; i < 6; ++i)
            matrix[kPlaces[i]] = values.value(i).toDouble();
        TFontContainer &font = Job().fManager->FontContainer();
        QList<int> glyphs = Job().fGlyphSelection.Values();
        if (!Job().fSelectedOnly) {
            glyphs.clear();
            for (int g = 0; g < font.Count(); ++g)
                glyphs << g;
        }
        for (qsizetype k = 0; k < glyphs.size(); ++k) {
            if (CheckAbort())
                RaiseAborted();
            TGlyphContainer &glyph = *font.Items(glyphs[k]);
            aWriter.RecordGlyph(glyphs[k]);
            for (int l = 0; l < glyph.Layers().Count(); ++l) {
                TGlyphLayerMaster *layer = glyph.Layers().Items(l);
                if (Job().fTarget == stActiveLayer && layer->GetBaseLayer() != Job().fLayer)
                    continue;
                layer->Outline()->TransMatrix(matrix);
            }
            ReportProgress(QString(), int(100 * (k + 1) / glyphs.size()));
        }
    }

private:
    // Where A to F go in the matrix (row-major, x' in the first row).
    static constexpr int kPlaces[6] = {0, 3, 1, 4, 2, 5};
};

void RegisterTransformCommands(TCmdTable &aTable)
{
    aTable.Add(QStringLiteral("Transform"), QStringLiteral("A,B,C,D,E,F SELECTEDONLY [TARGET]"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(2, 3);
                   a.DoubleList(0, 6);
                   TTransformChoice choice;
                   choice.fProgram = a.Text(0);
                   choice.fSecondRangeEntry = a.Bool(1);
                   choice.fTarget = a.Target(2);
                   aContext.UI().QueueTransformChoice(choice);
                   TTransformationWorker::SetFactory(
                       [](const TTransformationJob &aJob) { return std::make_unique<TMatrixWorker>(aJob); });
                   try {
                       aContext.Manager().Transform();
                   } catch (...) {
                       TTransformationWorker::SetFactory({});
                       throw;
                   }
                   TTransformationWorker::SetFactory({});
               });
}

const TCmdFamilyRegistrar transformFamily(&RegisterTransformCommands);

} // namespace

} // namespace vt::tool
