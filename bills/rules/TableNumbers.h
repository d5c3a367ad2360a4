// The table numbers offered by the bill entry.
#pragma once

#include <QStringList>

class TDemoDM;

QStringList TableNumbers(TDemoDM& dm);
