// BillSummaries: the bill summary page's list of saved bill headers with their totals, and the lines
// of one listed bill.
#pragma once

#include "bills/rules/QueryConditions.h"
#include "bills/rules/RoundedSums.h"

class SqlDataSet;
class TDemoDM;

// Opens qdjhz on the saved bill headers that match the conditions (customer, bill or queue number,
// days, payment method; the goods condition does not apply) in bill-number order, and the summary's
// lines dataset qhzmx on the first listed bill's lines; returns the totals of the listed headers.
// A day that is not a date throws ConversionError before anything is closed.
SumTotals OpenBillSummary(TDemoDM& dm, const QueryConditions& conditions);

// Opens qhzmx on the lines of the saved bill djh in line order (none for an empty text).
void OpenSummaryLines(TDemoDM& dm, const QString& djh);
