// TTransformationThread: the worker that runs a transformation script over a
// range of glyphs of one document. It carries out the range, insert and
// complete steps itself, applies every other step glyph by glyph, updates
// the italic metrics and names an italic step asks for, and leaves the record
// from which the controller undoes or rolls back the whole run.
// InitializeTransformUnit installs it as the controller's worker.
#pragma once

#include "automation/transform/TransformProgram.h"
#include "document/TransformationWorker.h"

namespace vt {

class TFontMaster;

class TTransformationThread : public TTransformationWorker {
public:
    // The program travels as the script's text; it is read here, so that a
    // script that does not load fails before the run starts.
    explicit TTransformationThread(const TTransformationJob &aJob);

    const TTransformProgram &TransformProgram() const { return fTransformProgram; }
    bool Success() const { return fSuccess; }

protected:
    void Perform(TTransformRecordWriter &aWriter) override;

private:
    bool stopRequested();
    QList<TFontMaster *> targetMasters() const;
    void performStep(TBaseTransformFeature &aFeature, int aStep, TTransformRecordWriter &aWriter);
    void updateItalic(double aAngle, const QList<TFontMaster *> &aMasters);

    TTransformProgram fTransformProgram;
    bool fSuccess = false;
};

// The step captions, and the worker as the controller's transformation worker.
void InitializeTransformUnit();
void FinalizeTransformUnit();

} // namespace vt
