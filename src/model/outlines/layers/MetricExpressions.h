// TMetricExpressions: the six metric expressions (LSB, RSB, AW, TSB, BSB, AH)
// of a glyph or of one of its layers. Almost no glyph of an opened font has
// any, so the texts are made with the first one that is not empty and an
// object without them takes one pointer.
#pragma once

#include "model/outlines/BasicExpression.h"

#include <QString>

#include <array>
#include <memory>

namespace vt {

class TMetricExpressions {
public:
    using TTexts = std::array<QString, 6>;

    TMetricExpressions() = default;
    TMetricExpressions(const TMetricExpressions &aOther) { *this = aOther; }
    TMetricExpressions &operator=(const TMetricExpressions &aOther)
    {
        if (this != &aOther)
            fTexts = aOther.fTexts ? std::make_unique<TTexts>(*aOther.fTexts) : nullptr;
        return *this;
    }

    QString operator[](TExpressionDestination aMetric) const { return fTexts ? (*fTexts)[aMetric] : QString(); }
    // False when the text there equals aText already.
    bool Set(TExpressionDestination aMetric, const QString &aText)
    {
        if (aText == (*this)[aMetric])
            return false;
        if (!fTexts)
            fTexts = std::make_unique<TTexts>();
        (*fTexts)[aMetric] = aText;
        return true;
    }
    void SetAll(const TTexts &aTexts)
    {
        for (const QString &text : aTexts)
            if (!text.isEmpty()) {
                fTexts = std::make_unique<TTexts>(aTexts);
                return;
            }
        fTexts.reset();
    }
    void Clear() { fTexts.reset(); }

private:
    std::unique_ptr<TTexts> fTexts;
};

} // namespace vt
