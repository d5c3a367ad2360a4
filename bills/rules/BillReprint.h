// Reprinting a saved bill: its saved lines get fresh page ids and fill the print buffers, with the
// amounts, payment, remark and table number of its saved header.
#pragma once

#include "platform/report/BufferData.h"

#include <QList>
#include <QString>

class TDemoDM;
class TGlobal;

// Gives the saved lines of the bill their page ids, LinesPerPage lines a page in line order
// ("D_1", "D_2", ...). Throws ConversionError for a LinesPerPage that is not an integer, before any write.
void SplitSavedBillPages(TDemoDM& dm, const TGlobal& settings, const QString& number);

// Splits the bill's pages and fills the print buffers with it, in one transaction, and returns what
// the buffers then hold; empty, with nothing written, when the bill has no saved lines (deleted
// meanwhile).
QList<report::BufferGroup> WriteReprintBuffers(TDemoDM& dm, const TGlobal& settings, const QString& number);
