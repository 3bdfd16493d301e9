// TRevChainContextPage: the reverse chained context page (tsRevChainContext)
// of the designer: the one rule of a reverse chaining subtable, its
// backtrack (farthest first) and lookahead classes and the single
// substitution lookups it applies. Edits go through the page's editing state
// inside the designer's update bracket, as on the chained context page.
#pragma once

#include "gui/otdesigner/pages/ContextColumns.h"

#include <QWidget>

class QAction;
class QListWidget;

namespace vt::otdesigner {

class TActiveGSUBReverseData;
class TOpenTypeDesignerForm;

class TRevChainContextPage : public QWidget {
    Q_OBJECT
public:
    TRevChainContextPage(TOpenTypeDesignerForm &aDesigner, QWidget *aParent);

    void Refresh();

private:
    TActiveGSUBReverseData &State() const;
    QWidget *CreateColumn(const QString &aCaption, const char *aListName, const char *aPrefix, TContextColumn &aColumn);
    void AddSubstitutions();
    QAction *SelectedLookupAction(const char *aName, const QString &aCaption);

    TOpenTypeDesignerForm &fDesigner;
    TContextColumn fBack, fAhead, fSubst;
    QAction *acRevSubstSelect = nullptr;
    QAction *acRevCodeEditor = nullptr;
};

} // namespace vt::otdesigner
