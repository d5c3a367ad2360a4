// The bill query page (hidden in the delivered configuration).
#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

class BillQueryPanel : public QWidget {
    Q_OBJECT
public:
    explicit BillQueryPanel(QWidget* parent = nullptr);
    void setDefaults(const QString& from, const QString& to);

    // "所有" and the payment methods; the chosen filter stays.
    void fillPayMethods(const QStringList& methods);

    QLineEdit *Edit14, *Edit15;          // date range
    QLineEdit *Edit11, *Edit12, *Edit13; // bill number, customer, goods
    QComboBox* ComboBox7;                // payment method filter
};
