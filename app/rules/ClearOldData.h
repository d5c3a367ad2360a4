// ClearOldData: clearing the saved bills and the call records of a range of days.
#pragma once

#include <QString>

class TDemoDM;

// Deletes, for the days fromText to toText ("YYYY-MM-DD", both included), the saved bill lines and
// headers, the called history and the announcement rows, in one transaction. A text that is not a date
// throws ConversionError before anything is deleted.
void ClearOldData(TDemoDM& dm, const QString& fromText, const QString& toText);
