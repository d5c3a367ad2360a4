// Saving the desk's work lines as a bill, and deleting a bill.
#pragma once

#include <QString>

class TDemoDM;
class TGlobal;

// The header boxes a save reads, as texts.
struct BillHeader {
    QString date, customer, phone, address, cashier, salesman, queueNumber, remark, payMethod, tableNumber;
    QString received, change;
    QString timeText;     // the saved time of day; empty: now
    QString loadedNumber; // the number of the saved bill the lines were loaded from; empty for a new bill
};

// Writes the header boxes into the desk's work lines (drq: the stored date text); withTime also sets
// the bill time sj. Part of a caller's transaction.
void WriteHeaderIntoLines(TDemoDM& dm, const TGlobal& settings, const BillHeader& header, const QString& drq,
                          bool withTime);

// The refusal of a queue number that is not digits or has no next number in 64 bits (the box takes
// QueueNumberDigits); empty when it may be saved.
QString QueueNumberRefusal(const QString& text);

struct SaveResult {
    enum Outcome {
        Saved,
        Empty,      // no work lines: nothing written
        Renumbered, // a new bill's number was taken meanwhile: nothing saved, the lines renumbered
    } outcome = Saved;
    QString number;      // the saved bill's number, or the new one
    QString queueNumber; // Renumbered: the queue number drawn again with the new bill number
};

// Writes the header into the work lines, replaces the saved lines and header of the bill's number
// with them (totals counted from the lines), and remembers the remark, all in one transaction; a
// failure leaves every table as it was. Every text is converted before the first write (throws
// ConversionError). A new bill whose number already has a saved header is refused and renumbered: its
// bill and queue numbers are drawn again under the lock that the save holds.
SaveResult SaveBill(TDemoDM& dm, TGlobal& settings, const BillHeader& header);

// True when the bill has a saved header.
bool IsSavedBill(const TDemoDM& dm, const QString& number);
// Deletes the saved lines and header of the bill, and the desk's work lines, in one transaction.
void DeleteBill(TDemoDM& dm, TGlobal& settings, const QString& number);
