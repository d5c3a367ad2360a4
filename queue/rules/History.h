// History: the called-history query of the page "已呼叫查询".
#pragma once

#include <QString>

class TDemoDM;

// Opens qpdcx on the history of the days fromText to toText ("YYYY-MM-DD"), both included, in day,
// topic-number and call order. A text that is not a date throws ConversionError and leaves qpdcx closed.
void OpenCalledHistory(TDemoDM& dm, const QString& fromText, const QString& toText);
