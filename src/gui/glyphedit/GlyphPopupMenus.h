// TGlyphPopupMenus: the glyph window's context menus and its action list.
// pmElements is the canvas's menu in the outline modes, TBpmColor in the
// colour edit modes, pmTextTool while typing in the text tool. Every item
// has a rule for being shown, enabled and checked, read from a
// TGlyphMenuState the window takes each time a menu opens; the commands run
// on the window.
#pragma once

#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QObject>

#include <vector>

class QAction;
class QMenu;

namespace vt {

class TFrameGlyph;
class TGlyphTagMenu;

// The facts the items' rules read. The element and point states are only
// taken in their selection mode on a master layer; elsewhere they stay false.
struct TGlyphMenuState {
    TElementSelectionMode SelectionMode = smUnknown;
    // The active layer is a master layer.
    bool Master = false;
    TElementCommandStates Elements;
    TPointCommandStates Points;
    TColorGlyphCommandStates ColorLayers;
    bool HasColorLayers = false;
    // As the controller counts them: only in element mode.
    int SelectedElements = 0;
    bool AllowCut = false;
    bool AllowCopy = false;
    bool AllowPaste = false;
    bool AutoAttach = false;
    bool GlyphPropertiesVisible = false;
    // The index tag of the active master layer; -1 for none.
    int LayerTag = -1;
};

class TGlyphPopupMenus : public QObject {
public:
    // The menus belong to aFrame's widget tree.
    explicit TGlyphPopupMenus(TFrameGlyph &aFrame);
    ~TGlyphPopupMenus() override;

    QMenu &Elements() const { return *pmElements; }
    QMenu &Color() const { return *TBpmColor; }
    QMenu &TextTool() const { return *pmTextTool; }
    TGlyphTagMenu &Tags() const { return *miContoursGlyphTag; }
    // The action list's items by name: acAddAnchor, acDelete,
    // acTextToolAddPlaceholder, acTextToolAddGlyphs, acTurnIntoComponent,
    // acDecomposeComponents.
    QAction &Action(const char *aName) const;

    // Shows, enables and checks every item by its rule; the action list's
    // Add Anchor and Delete are the window's (UpdateActions).
    void Apply(const TGlyphMenuState &aState);

private:
    using TRule = bool (*)(const TGlyphMenuState &);
    struct TItemRule {
        QAction *Item;
        TRule Shown;
        TRule Enabled;
        TRule Checked;
    };

    template <class TCommand>
    QAction *Add(QMenu &aMenu, const char *aName, const char *aCaption, TRule aShown, TRule aEnabled,
                 TCommand aCommand, TRule aChecked = nullptr);
    template <class TCommand>
    QAction *NewAction(const char *aName, const char *aCaption, TRule aEnabled, TCommand aCommand);
    QMenu *SubMenu(QMenu &aParent, const char *aName, const char *aCaption, TRule aShown);
    void BuildElements();
    void BuildColor();

    TFrameGlyph &fFrame;
    QMenu *pmElements;
    QMenu *TBpmColor;
    QMenu *pmTextTool;
    TGlyphTagMenu *miContoursGlyphTag;
    std::vector<TItemRule> fRules;
    std::vector<QAction *> fActions;
};

} // namespace vt
