// The receipts page (hidden in the delivered configuration).
#pragma once

#include <QWidget>

class QLineEdit;

class ReceiptsPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptsPanel(QWidget* parent = nullptr);
    void setDefaults(const QString& from, const QString& to);

    QLineEdit *Edit71, *Edit72; // period
};
