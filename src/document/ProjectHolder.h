// TProjectHolder: what the document controller sees of its project: the font
// the project loads into and saves from, and the project's file name, whose
// changes it reports. The project proper (TVeltraneProject, with its file,
// settings, export settings and metadata) lives in a library above the
// document and derives from it; a controller made without one keeps a bare
// holder.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>

#include <functional>

namespace vt {

class TFontContainer;

class TProjectHolder : public TObjectEx {
public:
    // Sender and the new file name.
    using TOnNameChange = std::function<void(TProjectHolder *, const QString &)>;

    TFontContainer *FontContainer() const { return fFontContainer; }
    void SetFontContainer(TFontContainer *aFontContainer) { fFontContainer = aFontContainer; }
    const QString &FileName() const { return fFileName; }
    // A different name is stored and reported.
    void SetFileName(const QString &aFileName);
    void SetOnNameChange(TOnNameChange aHandler) { fOnNameChange = std::move(aHandler); }
    // The open-contour mode (TOpenContours: 0 close, 1 exclude, 2 single
    // stroke, 3 double stroke); a project without settings closes them.
    virtual int OpenContours() const { return 0; }

protected:
    TFontContainer *fFontContainer = nullptr;
    QString fFileName;

private:
    TOnNameChange fOnNameChange;
};

} // namespace vt
