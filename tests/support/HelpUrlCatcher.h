// Catches the file URLs the program hands to the desktop while it lives, so
// that Help buttons can be tested without starting a browser.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVector>

namespace vt::test {

class THelpUrlCatcher : public QObject {
    Q_OBJECT
public:
    THelpUrlCatcher();
    ~THelpUrlCatcher() override;

    const QVector<QUrl> &Urls() const { return fUrls; }
    // The file name of the last page opened; empty when none was.
    QString LastPage() const;
    void Clear() { fUrls.clear(); }

public slots:
    void Open(const QUrl &aUrl);

private:
    QVector<QUrl> fUrls;
};

} // namespace vt::test
