// The remembered summary texts of the receipts (x_zyb) on the picker's dataset qzy.
#pragma once

#include "bills/rules/Lookups.h"

#include <QString>

class TDemoDM;

// Opens qzy on the texts that begin with the typed text; no match closes it again.
Matches LookupSummaryTexts(TDemoDM& dm, const QString& text);
// The picker's search: the texts that contain the typed text (every text for an empty one).
void SearchSummaryTexts(TDemoDM& dm, const QString& text);
void DeleteSummaryText(TDemoDM& dm, qint64 iid);
// Adds the text unless it is empty or already remembered.
void RememberSummaryText(TDemoDM& dm, const QString& text);
