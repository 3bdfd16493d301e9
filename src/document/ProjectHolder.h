// TProjectHolder: what the document controller keeps of its project until
// the project itself (file, settings, export settings, metadata) sits below
// the controller: the font the project loads into and saves from, and the
// project's file name, whose changes it reports. Its operations are named as
// the project's, so the controller's calls stay when the project replaces it.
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

private:
    TFontContainer *fFontContainer = nullptr;
    QString fFileName;
    TOnNameChange fOnNameChange;
};

} // namespace vt
