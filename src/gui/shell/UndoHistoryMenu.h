// TUndoHistoryMenu: the drop-down of the Undo or the Redo toolbar button. It
// holds twenty step items, the newest step on top, and a footer. Pointing at
// a step highlights it with every step above it, the ones a click would take
// back (or do again), and the footer counts them; a click on a step runs that
// many steps, the footer only closes the drop-down.
#pragma once

#include <QMenu>
#include <QStringList>
#include <functional>

namespace vt::shell {

class TUndoHistoryMenu : public QMenu {
    Q_OBJECT
public:
    enum class TKind { Undo, Redo };
    static constexpr int StepItemCount = 20;

    TUndoHistoryMenu(TKind aKind, QWidget *aParent);

    // The names of the document's steps, newest first, asked for each time
    // the drop-down opens; at most twenty of them show.
    std::function<QStringList()> StepNames;
    // A step item was clicked: run this many steps.
    std::function<void(int aSteps)> OnSteps;

    // The number of steps the pointer is over, 0 when none.
    int TheUndoRedoSelectedIndex() const { return fSelectedIndex; }
    void SetSelectedIndex(int aSteps);
    // Item 0 to 19 are the steps, item 20 the footer.
    QWidget *Item(int aIndex) const;
    QString ItemCaption(int aIndex) const;
    bool IsHighlighted(int aIndex) const;
    QString FooterCaption() const;
    // What a click on the item does.
    void ItemClicked(int aSteps);

private:
    void FillSteps();

    TKind fKind;
    int fSelectedIndex = 0;
    QList<QWidget *> fItems;
};

} // namespace vt::shell
