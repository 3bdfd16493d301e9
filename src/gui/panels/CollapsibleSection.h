// TCollapsibleSection: a titled part of a panel page whose header button
// shows or hides its content. The state lives only as long as the panel.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace vt {

class TCollapsibleSection : public QWidget {
    Q_OBJECT
public:
    TCollapsibleSection(QWidget *aParent, const QString &aCaption, const QString &aHint);

    // The widget the section's controls go into.
    QWidget &Content() const { return *fContent; }
    void SetCaption(const QString &aCaption);
    bool Collapsed() const;
    void SetCollapsed(bool aCollapsed);
    QToolButton &Button() const { return *fButton; }

private:
    QToolButton *fButton;
    QLabel *fCaption;
    QWidget *fContent;
};

} // namespace vt
