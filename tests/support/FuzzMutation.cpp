#include "support/FuzzMutation.h"

namespace vt::test {

QByteArray MutateSample(std::mt19937 &rng, const QByteArray &sample)
{
    QByteArray data;
    switch (rng() % 3) {
    case 0: // random bytes, biased towards small and huge counts
        data.resize(rng() % 96);
        for (char &c : data)
            c = (rng() % 4 == 0) ? "\x00\x01\x02\x03\x05\xFF\x7F"[rng() % 7] : char(rng());
        break;
    case 1: // a valid sample cut short
        data = sample.left(rng() % (sample.size() + 1));
        break;
    default: // a valid sample with a few bytes changed
        data = sample;
        for (int i = int(rng() % 4); i >= 0 && !data.isEmpty(); --i)
            data[rng() % data.size()] = char(rng());
        break;
    }
    return data;
}

} // namespace vt::test
