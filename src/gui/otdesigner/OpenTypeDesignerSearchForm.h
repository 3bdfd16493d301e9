// TOpenTypeDesignerSearchForm: the designer's "OpenType Explorer" window.
// The user types a glyph name, or "@" and a class name, and sees the glyph
// classes holding the glyph and the lookups, subtables and items of the
// working copy that use it; lookups of a table or kind can be filtered out.
// It searches only while shown; choosing a row asks the designer to show
// that lookup and item.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QToolBar;
class QTreeView;

namespace vt {
class TOpenTypeFeatureSet;
class TOTLFExplorerBase;
class TOTLFExplorerRoot;
class TTrueTypeFontManager;
}

namespace vt::otdesigner {

class TExplorerTreeModel;

class TOpenTypeDesignerSearchForm : public QWidget {
    Q_OBJECT
public:
    TOpenTypeDesignerSearchForm(QWidget *aOwner, TOpenTypeFeatureSet &aFeatureSet, TTrueTypeFontManager &aFontManager);
    ~TOpenTypeDesignerSearchForm() override;

    // Searches again and refills the list; nothing while hidden.
    void UpdateExplorer();

    // The focused row changed.
    std::function<void(const TOTLFExplorerBase *aItem)> OnSelectItem;

    QToolBar *tbMain;
    QComboBox *edSearch;
    QTreeView *vstExplorer;
    QAction *acFilterGSUB;
    QAction *acFilterGPOS;
    QAction *acFilterContext;

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    QAction *MakeFilter(const char *aName, const QString &aCaption, const QString &aHint);
    void ApplyFilter();
    bool Excluded(const TOTLFExplorerBase &aNode) const;
    void LogState();

    TTrueTypeFontManager &fFontManager;
    std::unique_ptr<TOTLFExplorerRoot> fOpenTypeExplorer;
    TExplorerTreeModel *fModel;
};

} // namespace vt::otdesigner
