// Customers: the customer master table x_khmcb, its grid query qkh2 and the writes of the customers box.
#pragma once

#include <QString>
#include <QVariant>

class TDemoDM;

struct CustomerEntry {
    QString name;     // khmc
    QString initials; // pyzjh
    QString phone;    // khdh
    QString address;  // khdz
};

// The message that refuses a customer without a name.
inline const QString CustomerNameRequired = QStringLiteral("客户名称不能为空！");

// Opens qkh2 on every customer in row order.
void OpenCustomers(TDemoDM& dm);
// Opens qkh2 on the customers whose name or mnemonic holds the text anywhere (literally); an empty
// text lists every customer with a name or a mnemonic.
void OpenCustomerSearch(TDemoDM& dm, const QString& text);

// Saves a customer by name, in one transaction: a stored name gets the phone and address that are
// not empty (its mnemonic stays); a new name is inserted with all four values. Returns the refusal
// to show, empty when saved.
QString SaveCustomer(TDemoDM& dm, const CustomerEntry& entry);
// Writes all four values over the row. Returns the refusal to show, empty when written.
QString UpdateCustomer(TDemoDM& dm, const QVariant& iid, const CustomerEntry& entry);
void DeleteCustomer(TDemoDM& dm, const QVariant& iid);
