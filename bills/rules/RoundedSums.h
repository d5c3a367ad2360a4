// RoundedSums: the quantity and money sums the query pages show, rounded in the database so that the
// noise of adding binary fractions never shows: money as the sum of the rows' cents by the money rule
// (the rows as the grids show them), quantities to 6 decimals.
#pragma once

#include <QString>
#include <QStringList>

class Query;

struct SumTotals {
    double quantity = 0;
    double amount = 0;
    double discounted = 0;

    // The three figures in the general number format, as the status panels show them.
    QStringList texts() const;
};

// "sum(column)" to the given decimals, each row rounded to whole units of the last decimal before adding;
// money (2 decimals) by the money rule, alike on both databases.
QString RoundedSum(const QString& column, int decimals);

// The select list of a totals row: the quantity sum as expr1001, the amount sum as expr1002 and the
// discounted amount sum as expr1003.
QString TotalsColumns(const QString& quantity, const QString& amount, const QString& discounted);

// The totals row of an open query; a NULL sum (no rows) reads 0.
SumTotals ReadTotals(const Query& q);

// Totals added up from figures already rounded: the sums lose the drift of the adding again.
SumTotals RoundedTotals(double quantity, double amount, double discounted);
