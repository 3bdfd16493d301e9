// TActionLayerPropertyChange: sets one side-bearing or advance of the
// selected glyphs from a text: "#" resets the metric to its own value, an
// integer sets that value, any other text becomes the metric's expression.
#pragma once

#include "document/ActionFontBaseMetrics.h"

namespace vt {

class TActionLayerPropertyChange : public TActionFontBaseMetrics {
public:
    using TActionFontBaseMetrics::TActionFontBaseMetrics;

    void SetValueStr(const QString &aValue) { fValueStr = aValue; }
    TExpressionTarget ExpressionTarget() const { return fExpressionTarget; }
    int ValueInt() const { return fValueInt; }

    void DescribeFields(TActionFields &aFields) override;
    QString GetName() const override;
    void PerformFont(QIODevice &aStream) override;
    void ApplyToLayer(TGlyphLayerMaster &aLayer) override;

private:
    QString fValueStr;
    TExpressionTarget fExpressionTarget = etValue;
    int fValueInt = 0;
};

// The value names of TGlyphProperty, for the fields of the metrics actions.
QStringList GlyphPropertyNames();

} // namespace vt
