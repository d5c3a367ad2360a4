// Saved statements: the copy of the work tables' statement into x_cwmxb_bak and x_cwhzb_bak, the
// history query, the correction of one saved row and the delete of a saved statement. A saved
// statement's rows are those of its customer with exactly its period.
#pragma once

#include <QString>
#include <QVariant>

class TDemoDM;

// Replaces the saved copy of the statement's customer and period with the work tables' statement,
// rows in statement order, in one transaction. False, with nothing written, when the work tables no
// longer hold the statement `statementId`.
bool SaveStatement(TDemoDM& dm, qint64 statementId);

// The message for an empty history date field; empty when the query may run.
QString HistoryRefusal(const QString& start, const QString& end);
// Opens qckhzcx on the saved headers whose customer holds the text and whose period starts in the
// range, then the rows of the first one. Throws ConversionError for a date that is not one.
void OpenSavedHeaders(TDemoDM& dm, const QString& customer, const QString& start, const QString& end);
// Opens qckmxcx on the rows of qckhzcx's current header; closes it when there is none.
void OpenSavedRows(TDemoDM& dm);

// The editor's text of an amount: empty for a null.
QString AmountText(const QVariant& amount);
// The corrected amounts and remark of one saved row, as typed.
struct SavedRowEdit {
    QString je, yfkje, qkje, bzsm;
};
// Writes them; an empty amount is stored as null. Throws ConversionError, before writing, for an
// amount that is not a number.
void UpdateSavedRow(TDemoDM& dm, const QVariant& iid, const SavedRowEdit& edit);

// Deletes the saved header and its own rows in one transaction.
void DeleteSavedStatement(TDemoDM& dm, const QVariant& headerIid);
