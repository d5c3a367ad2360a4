// SalesAnalysis: the saved bill lines of a date range summed per customer or per goods, with the
// grand totals of the range.
#pragma once

#include "bills/rules/RoundedSums.h"

#include <QString>

class SqlDataSet;
class TDemoDM;

enum class AnalysisBy { Customer, Goods };

// The message an analysis of these day texts must show instead of running ("日期不能为空！",
// "日期格式不对！"), or an empty text when both are dates.
QString AnalysisDateProblem(const QString& fromText, const QString& toText);

// Opens the list on the sums of the lines dated fromText to toText, both included: per customer
// (khmc) or per goods name and model (spmc, xhgg), each sum as expr1001..expr1003, in pinyin order;
// returns the totals of the range. The texts must have passed AnalysisDateProblem.
SumTotals OpenSalesAnalysis(TDemoDM& dm, SqlDataSet& list, AnalysisBy by, const QString& fromText,
                            const QString& toText);
