// TTransformProgram: a transformation script, the ordered steps the glyph
// transformer runs, and its file: UTF-8 with a byte order mark, CR LF line
// ends, elements only:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <DATA>
//     <TransformScript>
//       <OutlineMove>
//         <Horizontal>10</Horizontal>
//         <Vertical>0</Vertical>
//       </OutlineMove>
//     </TransformScript>
//   </DATA>
//
// Reading compares element names ignoring case, skips unknown steps and stops
// at an unknown parameter, keeping the steps read before it.
#pragma once

#include "automation/transform/TransformFeatures.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace vt {

class TTransformProgram {
public:
    // The script owns its steps.
    void Add(std::unique_ptr<TBaseTransformFeature> aFeature);
    // Removes the step and frees it; a step not in the script is ignored.
    void Remove(const TBaseTransformFeature *aFeature);
    // The step at aCurIndex ends at aNewIndex.
    void Move(int aCurIndex, int aNewIndex);
    // Outside 0..Count()-1 raises EArgumentOutOfRangeException.
    TBaseTransformFeature &Get(int aIndex) const;
    int Count() const { return int(fFeatures.size()); }
    void Clear() { fFeatures.clear(); }

    // The file's text, without the byte order mark.
    QString ToXml() const;
    // Clears, then reads the text of a file; a file that does not parse
    // leaves the script empty and raises the parser's error.
    void LoadFromXml(const QByteArray &aData);
    void LoadFromFile(const QString &aFileName);
    void SaveToFile(const QString &aFileName) const;

private:
    std::vector<std::unique_ptr<TBaseTransformFeature>> fFeatures;
};

} // namespace vt
