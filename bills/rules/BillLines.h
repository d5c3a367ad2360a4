// The bill work table: the lines of the bill being entered at this desk. Every statement keeps to
// the desk's own lines (the desk id of the settings), so desks sharing a database never meet; a rule
// that writes them makes sure first that the desk still holds its id (DeskLock::keep), which may give
// the settings a new one.
#pragma once

#include <QString>
#include <QStringList>

class TDemoDM;
class TGlobal;

// The columns that a copy between the work lines and the saved lines carries, in one order.
const QString& BillLineColumns();

// Reloads qsplsb with the desk's work lines in entry order.
void OpenWorkLines(TDemoDM& dm, const TGlobal& settings);
// Deletes the desk's work lines.
void EmptyWorkLines(TDemoDM& dm, TGlobal& settings);
int WorkLineCount(const TDemoDM& dm, const TGlobal& settings);

struct BillTotals {
    double quantity = 0;
    double amount = 0;
    double discounted = 0;
};
BillTotals WorkLineTotals(const TDemoDM& dm, const TGlobal& settings);

// Every unit of the goods on file.
QStringList GoodsUnits(const TDemoDM& dm);
// The payment methods on file, in order.
QStringList PayMethods(const TDemoDM& dm);

// The texts of the bill header and the line entry, as the boxes hold them.
struct LineEntry {
    QString date, number, customer, phone, address, cashier, salesman;
    QString goods, code, spec, unit, price, quantity, amount, discounted, discount, remark;
    bool discountOn = false;
};

// The refusal of an add or a modify, checked in this order; empty when the line may be written.
// Customer and goods names are checked and stored trimmed.
QString LineRefusal(const LineEntry& entry, bool customerRequired);

// Adds the line and puts its customer and goods on file (and, while RememberPrice is "Y", the price
// remembered for them), in one transaction. Every text is converted first: a text that does not
// convert throws ConversionError and nothing is written.
void AddLine(TDemoDM& dm, TGlobal& settings, const LineEntry& entry);
// Writes the entry over the desk's line iid (and the remembered price), in one transaction.
void ModifyLine(TDemoDM& dm, TGlobal& settings, const LineEntry& entry, qint64 iid);
void DeleteLine(TDemoDM& dm, TGlobal& settings, qint64 iid);

// Replaces the desk's work lines with a copy of the saved lines of the bill, ids kept.
void LoadSavedBill(TDemoDM& dm, TGlobal& settings, const QString& number);
