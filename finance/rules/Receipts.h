// The receipts (x_hkb): the list of a customer and period with its total, a new receipt and a delete.
#pragma once

#include <QString>

class TDemoDM;

// The kind of every receipt this program writes; the list and the statement count only this kind.
inline const QString ReceiptKind = QStringLiteral("应收款");

// The list's conditions as typed: any part of the customer name, and the first and last day (each
// optional, both included).
struct ReceiptFilter {
    QString customer;
    QString from;
    QString to;
};

// Opens qsrcx on the matching receipts in number order and returns their total (0 when none match).
// A day that is not a date throws ConversionError before anything is touched.
double OpenReceipts(TDemoDM& dm, const ReceiptFilter& filter);
// Opens qsrcx again with its last statement and values; errors are passed over.
void RefreshReceipts(TDemoDM& dm);
void DeleteReceipt(TDemoDM& dm, qint64 iid);

// A new receipt as the dialog's boxes hold it.
struct NewReceipt {
    QString summary;
    QString amount;
    QString date;
    QString customer;
    QString phone;
    QString manualNumber;
};

// The first check the receipt fails, as its message; empty when it may be saved. An amount of only
// blanks is empty.
QString ReceiptRefusal(const NewReceipt& receipt);

// Writes the receipt under today's next receipt number, drawn under the table's write lock in the
// insert's transaction, and remembers a new summary text. Returns the number. An amount that is not a
// finite number, or a date that is not a date, throws ConversionError before anything is written; an
// amount that rounds to 0.00 (blank, 0.004, -0.005) and a text beyond the limit throw InputError.
QString SaveReceipt(TDemoDM& dm, const NewReceipt& receipt, const QString& operatorId);
