// The bill detail query: the saved lines that match the page's conditions, and their totals.
#pragma once

#include "bills/rules/QueryConditions.h"

class TDemoDM;

enum class DetailOrder { ByNumber, ByGoods }; // bill number, or goods name in pinyin

// Totals in the general number format, exact to the cent (quantities to the millionth).
struct QueryTotals {
    QString quantity = QStringLiteral("0");
    QString amount = QStringLiteral("0");
    QString discounted = QStringLiteral("0");
};

// Opens qdjcx on the saved lines that match, in the order asked for, cursor on the first line.
void OpenDetailLines(TDemoDM& dm, const ConditionLines& lines, DetailOrder order);
// The totals of quantity, amount and discounted amount of the lines that match.
QueryTotals DetailTotals(const TDemoDM& dm, const ConditionLines& lines);

// The page's query: a day that is not a date throws ConversionError before qdjcx is touched, so the
// last result stays.
QueryTotals RunDetailQuery(TDemoDM& dm, const QueryConditions& conditions, DetailOrder order);
