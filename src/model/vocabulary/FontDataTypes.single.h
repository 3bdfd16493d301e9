// Single precision where the system keeps a value as a 32-bit float would
// hold it (component scales kept through a move, painter path points like the
// platform's path data) while storing it in a double.
#pragma once

namespace vt {

// aValue rounded to the nearest single-precision value. A plain round trip
// through float is not enough: g++ 12's straight-line vectoriser turns two
// neighbouring round trips into one vector truncation and widening and then
// folds that pair away as if it changed nothing (wrong code at -O2 and above),
// so optimised builds kept full precision. A volatile float must really be
// stored and read back, whatever the optimiser pairs or inlines.
inline double SinglePrecision(double aValue)
{
    volatile float rounded = float(aValue);
    return rounded;
}

} // namespace vt
