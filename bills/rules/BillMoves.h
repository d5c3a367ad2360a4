// Moving between today's saved bills: the neighbour of a bill number, and the saved header shown with
// a loaded bill.
#pragma once

#include <QDate>
#include <QString>

class TDemoDM;

// The saved bill of the day just before (direction -1) or after (+1) the serial of the number (its
// characters 9 to 14), whatever day the number carries; empty when there is none. Numbers of deleted
// bills are skipped.
QString NeighbourBill(const TDemoDM& dm, const QString& number, int direction, const QDate& day);

struct SavedHeader {
    bool found = false;
    QString salesman, payMethod, received, change, remark, tableNumber; // numbers in the general format
};
SavedHeader ReadSavedHeader(const TDemoDM& dm, const QString& number);
