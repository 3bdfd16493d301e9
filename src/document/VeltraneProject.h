// TVeltraneProject: the project of one document. So far it only holds what
// the document controller hands it: the font it loads into and saves from,
// and the project's file name, whose changes it reports.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>

#include <functional>

namespace vt {

class TFontContainer;

enum TVXProjectState : quint8 {
    psNewProject, psProjectFromFont, psSavedProject, psOlderProject, psProjectFromIges
};

class TVeltraneProject : public TObjectEx {
public:
    // Sender and the new file name.
    using TOnNameChange = std::function<void(TVeltraneProject *, const QString &)>;

    TFontContainer *FontContainer() const { return fFontContainer; }
    void SetFontContainer(TFontContainer *aFontContainer) { fFontContainer = aFontContainer; }
    const QString &FileName() const { return fFileName; }
    // A different name is stored and reported.
    void SetFileName(const QString &aFileName);
    TVXProjectState State() const { return fState; }
    void SetState(TVXProjectState aState) { fState = aState; }
    void SetOnNameChange(TOnNameChange aHandler) { fOnNameChange = std::move(aHandler); }

private:
    TFontContainer *fFontContainer = nullptr;
    QString fFileName;
    TVXProjectState fState = psNewProject;
    TOnNameChange fOnNameChange;
};

} // namespace vt
