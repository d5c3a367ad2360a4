// The bill entry on the first page (hidden in the delivered configuration): header, line and lines grid.
#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QPushButton;
class QTableView;

class BillEntryPanel : public QWidget {
    Q_OBJECT
public:
    explicit BillEntryPanel(QWidget* parent = nullptr);

    // Both keep the text the bill has chosen.
    void fillTableNumbers(const QStringList& numbers);
    void fillPayMethods(const QStringList& methods);
    // The cashier and salesman lists take the operators' names, none chosen.
    void fillStaff(const QStringList& names);
    void setCashier(const QString& name);

    QGroupBox* GroupBox1; // bill header
    QGroupBox* GroupBox2; // 输入一行商品记录
    QGroupBox* GroupBox3; // 双击下面网格的一行记录可以修改
    QComboBox* ComboBox2; // cashier
    QComboBox* ComboBox4; // salesman (hidden)
    QComboBox* cbzh;      // table number
    QComboBox* ComboBox5; // payment method
    QPushButton* BitBtn9; // new bill
    QTableView* DBGrid1;  // work lines
};
