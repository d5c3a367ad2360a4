// The receivables statement of one customer for one period: its build into the work tables x_cwmxb
// (rows) and x_cwhzb (header), and the check that the work tables still hold the statement a window
// built or showed.
#pragma once

#include <QString>
#include <functional>

class TDemoDM;

// The window's customer and period fields as typed.
struct StatementRequest {
    QString customer, start, end;
};

// The message for an empty customer, start or end field; empty when the build may run.
QString StatementRefusal(const StatementRequest& request);

// Told between the build's steps how far it has come, in percent.
using StatementProgress = std::function<void(int percent)>;

// Builds the statement and returns its header's iid. The customer's length and the period are checked
// before anything is written (throws InputError, ConversionError); the work tables are replaced in one
// transaction that first takes their write lock, so a failure leaves the previous statement and the last of
// two desks building wins whole. Receipts (x_hkb) are only read.
qint64 BuildStatement(TDemoDM& dm, const StatementRequest& request, const QString& operatorName,
                      const StatementProgress& progress = {});

// The iid of the statement the work tables hold; 0 when they hold none.
qint64 CurrentStatementId(const TDemoDM& dm);

// Empties both work tables in one transaction.
void ClearStatement(TDemoDM& dm);

// The statement grid's select: the work table in statement order, while it holds the statement whose
// header id is bound as :iid (none after another build).
QString StatementRowsSql();

// Said when the work tables no longer hold the statement the window shows.
extern const char* const StatementChangedText;

// The statement window's customer look-up: the typed text anywhere in the name or the initials
// (binds :khmc and :pyzjh).
QString StatementCustomerSql(const TDemoDM& dm);
