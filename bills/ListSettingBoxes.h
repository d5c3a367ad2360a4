// The payment methods box "收款方式设置" (help page) and the table numbers box "桌号设置" (voice settings
// page), both hidden in the delivered configuration. A save or delete hands the new list on, for the
// bill's and the query pages' list boxes.
#pragma once

#include <QGroupBox>

class TDemoDM;
class EhGrid;
class ListGrid;
class QLineEdit;
class QPushButton;

class PaymentMethodsBox : public QGroupBox {
    Q_OBJECT
public:
    PaymentMethodsBox(TDemoDM& dm, QWidget* parent = nullptr);
    // Opens the grid (the page load).
    void load();

Q_SIGNALS:
    void paymentMethodsChanged(const QStringList& methods);

private:
    TDemoDM& m_dm;
    QLineEdit* Edit39;     // 收款方式名称
    QPushButton* BitBtn40; // 保存
    QPushButton* BitBtn41; // 删除
    ListGrid* DBGrid10;

    void BitBtn40Click();
    void BitBtn41Click();
    void refill();
};

class TableNumbersBox : public QGroupBox {
    Q_OBJECT
public:
    TableNumbersBox(TDemoDM& dm, QWidget* parent = nullptr);
    // Opens the grid (the page load).
    void load();

Q_SIGNALS:
    void tableNumbersChanged(const QStringList& numbers);

private:
    TDemoDM& m_dm;
    QLineEdit* Edit45;     // 桌号
    QPushButton* BitBtn66; // 保存
    QPushButton* BitBtn67; // 删除
    EhGrid* DBGridEh1;

    void BitBtn66Click();
    void BitBtn67Click();
    void refill();
};
