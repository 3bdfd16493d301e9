// The mutations the seeded reader fuzz tests of the project streams draw
// from: random bytes biased towards small and huge counts, a valid sample
// cut short, or a valid sample with a few bytes changed.
#pragma once

#include <QByteArray>

#include <random>

namespace vt::test {

QByteArray MutateSample(std::mt19937 &rng, const QByteArray &sample);

} // namespace vt::test
