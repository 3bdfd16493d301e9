// TTransformationWorker: the worker that runs a transformation program over
// the glyphs of a document for the controller's Transform command. The
// program and the features it runs belong to the glyph automation, which
// installs the factory; the document knows only this interface: the worker
// changes the font directly on its own thread and leaves a record from which
// the controller can undo the whole run, or roll it back when the run was
// cancelled or failed (TTransformRecordWriter).
#pragma once

#include "document/SelectedGlyphList.h"
#include "document/TransformRecordWriter.h"
#include "framework/threading.progressthread.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QBuffer>
#include <QString>

#include <functional>
#include <memory>

namespace vt {

class TBaseLayer;
class TTrueTypeFontManager;

// What a worker is created with: the controller, the wizard's program (the
// controller does not look into it), a copy of the document's glyph
// selection, whether only the selected glyphs are worked on, the wizard's
// layer target and the master or instance shown.
struct TTransformationJob {
    TTrueTypeFontManager *fManager = nullptr;
    QString fProgram;
    TSelectedGlyphList fGlyphSelection;
    bool fSelectedOnly = false;
    TSelectionTarget fTarget = stAllLayers;
    TBaseLayer *fLayer = nullptr;
};

class TTransformationWorker : public TProgressThreadEx {
public:
    using TFactory = std::function<std::unique_ptr<TTransformationWorker>(const TTransformationJob &)>;

    explicit TTransformationWorker(const TTransformationJob &aJob);
    ~TTransformationWorker() override;

    // The factory the glyph automation installs; none: no worker.
    static void SetFactory(TFactory aFactory);
    static std::unique_ptr<TTransformationWorker> Create(const TTransformationJob &aJob);

    // Runs Perform and writes the record, also when Perform raises (the
    // exception then ends the run as an error or an abort).
    void DoWork() final;
    // The record, complete once the worker has ended.
    QBuffer &Record() { return fRecord; }
    // The glyph selection the run leaves, which the document takes.
    const TSelectedGlyphList &GlyphSelection() const { return fSelection; }

protected:
    const TTransformationJob &Job() const { return fJob; }
    TSelectedGlyphList &Selection() { return fSelection; }
    // The work: every glyph that existed at the start is recorded with
    // aWriter.RecordGlyph before it changes; glyphs are only added at the
    // end of the font, never removed.
    virtual void Perform(TTransformRecordWriter &aWriter) = 0;

private:
    static TFactory &factory();

    TTransformationJob fJob;
    TSelectedGlyphList fSelection;
    QBuffer fRecord;
};

} // namespace vt
