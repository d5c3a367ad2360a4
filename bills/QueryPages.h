// The bill summary and sales analysis pages (hidden in the delivered configuration).
#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

class BillSummaryPanel : public QWidget {
    Q_OBJECT
public:
    explicit BillSummaryPanel(QWidget* parent = nullptr);
    void setDefaults(const QString& from, const QString& to);

    // "所有" and the payment methods; the chosen filter stays.
    void fillPayMethods(const QStringList& methods);

    QLineEdit *Edit19, *Edit20; // date range
    QLineEdit *Edit17, *Edit16; // customer, bill number
    QComboBox* ComboBox8;       // payment method filter
};

class SalesAnalysisPanel : public QWidget {
    Q_OBJECT
public:
    explicit SalesAnalysisPanel(QWidget* parent = nullptr);
    void setDefaults(const QString& from, const QString& to);

    QLineEdit *Edit34, *Edit35; // date range
};
