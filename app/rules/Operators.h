// Operators: the database work of operator management, apart from the operators box.
#pragma once

#include <QString>
#include <QStringList>

class TDemoDM;

// Opens the operators grid's query, ordered by iid.
void OpenOperators(TDemoDM& dm);

// The name of every operator, in the order the database returns them (the cashier and salesman lists).
QStringList OperatorNames(const TDemoDM& dm);

struct NewOperator {
    QString name;
    QString number;
    QString type;
    QString password;
    QString confirmation;
};

struct OperatorResult {
    enum Field { None, Name, Number, Type, Password, Confirmation };
    bool done = false;
    QString message;    // the refusal to show; empty when done
    Field focus = None; // the control that takes the focus after a refusal
};

// Adds an operator with every right; the password is stored as a salted hash.
OperatorResult AddOperator(TDemoDM& dm, const NewOperator& op);

// Deletes the operator and every other operator of the same name; the super operator is never deleted.
// Returns the refusal to show, empty when done.
QString DeleteOperator(TDemoDM& dm, const QString& number, const QString& name);

// Stores the granted right names as the operator's rights text. Returns the refusal to show, empty when done.
QString SetOperatorRights(TDemoDM& dm, const QString& number, const QStringList& granted);

void RenameOperator(TDemoDM& dm, const QString& number, const QString& name);
