// Which glyphs a lookup's subtables may take wherever they stand (their
// MayStartWith), kept from one shaping run to the next. It holds only while
// every subtable's own kept answers hold: the key names each subtable with
// the epoch of its glyph index (LookupGlyphIndex.h), which moves whenever
// that index starts over, so the shaping engine compares the key once per
// walk and the cache starts over whenever it differs. Subtables without a
// kept index (epoch 0) leave their lookup to the per-walk answers.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <utility>
#include <vector>

namespace vt {

class TLookupStartCache {
public:
    using TKey = std::vector<std::pair<const void *, quint64>>;

    // Makes the cache hold for aKey: answers kept for another key go.
    void Validate(const TKey &aKey)
    {
        if (aKey == fKey)
            return;
        fKey = aKey;
        fAnswers.clear();
    }
    // 0 unknown, 1 no, 2 yes.
    quint8 Answer(int aGlyph) const
    {
        return aGlyph >= 0 && std::size_t(aGlyph) < fAnswers.size() ? fAnswers[std::size_t(aGlyph)] : 0;
    }
    void Store(int aGlyph, bool aMay)
    {
        if (aGlyph < 0)
            return;
        if (std::size_t(aGlyph) >= fAnswers.size())
            fAnswers.resize(std::size_t(aGlyph) + 1, 0);
        fAnswers[std::size_t(aGlyph)] = aMay ? 2 : 1;
    }

private:
    TKey fKey;
    std::vector<quint8> fAnswers;
};

} // namespace vt
