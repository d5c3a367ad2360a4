// Statement amounts in whole cents, so sums and differences come out exact.
#pragma once

#include <QVariant>
#include <cmath>

using Cents = qint64;

// Half away from zero; the amount is first snapped to six decimals, so -0.29 stays -29 cents and
// 1.005 gives 101.
inline Cents ToCents(double amount) {
    return std::llround(std::round(amount * 1e6) / 1e4);
}
inline double FromCents(Cents cents) {
    return double(cents) / 100.0;
}
