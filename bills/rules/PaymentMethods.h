// Payment methods: the list x_skfsb that the bill and the query filters offer, and its grid query qfk.
#pragma once

#include <QStringList>
#include <QVariant>

class TDemoDM;

// Opens qfk on every payment method, by name.
void OpenPaymentMethods(TDemoDM& dm);
// Every payment method by name; a name saved twice is listed twice.
QStringList PaymentMethodNames(const TDemoDM& dm);
// Adds the name as typed, also when it is listed already.
void AddPaymentMethod(TDemoDM& dm, const QString& name);
void DeletePaymentMethod(TDemoDM& dm, const QVariant& iid);
