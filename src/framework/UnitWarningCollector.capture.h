// TWarningCapture: while one lives, the warnings its thread adds are kept in
// it instead of reaching the collector's listener. Work split over several
// threads captures what each item reports and hands it on from the calling
// thread afterwards, in the items' order, so the listener sees the same
// warnings in the same order as when the items ran one after another.
// Captures nest: the innermost one of the thread keeps the warnings.
#pragma once

#include <QStringList>

namespace vt {

class TWarningCapture {
public:
    TWarningCapture();
    ~TWarningCapture();
    TWarningCapture(const TWarningCapture &) = delete;
    TWarningCapture &operator=(const TWarningCapture &) = delete;

    // The warnings kept so far, in the order they came; the capture goes on
    // with an empty list.
    QStringList Take();

private:
    friend class TWarningCollector;

    QStringList fWarnings;
    TWarningCapture *fOuter;
};

} // namespace vt
