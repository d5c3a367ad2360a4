// The customers box "客户信息设置" and the goods box "商品信息设置" of the master-data page (both hidden
// in the delivered configuration): entry boxes, save, delete, edit, search, all rows, export, import.
#pragma once

#include <QGroupBox>

class TDemoDM;
class ListGrid;
class QFrame;
class QLineEdit;
class QPushButton;
struct Session;

class CustomersBox : public QGroupBox {
    Q_OBJECT
public:
    CustomersBox(TDemoDM& dm, Session& session, QWidget* parent = nullptr);
    // Opens the grid on every customer (the page load).
    void load();

Q_SIGNALS:
    // "导入数据" passed the right check: the main window opens the import window.
    void importRequested();

private:
    QFrame* Panel2;
    QLineEdit* Edit18;     // 客户名称
    QLineEdit* Edit21;     // 拼音助记符
    QLineEdit* Edit22;     // 客户电话
    QLineEdit* Edit23;     // 客户地址
    QPushButton* BitBtn21; // 保存
    QPushButton* BitBtn22; // 删除
    QPushButton* BitBtn26; // 导出Excel
    QPushButton* BitBtn46; // 导入数据
    QPushButton* BitBtn37; // 修改
    QPushButton* BitBtn48; // 查询客户
    QPushButton* BitBtn49; // 所有记录
    ListGrid* DBGrid5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Edit18Exit();
    void BitBtn21Click();
    void BitBtn22Click();
    void BitBtn26Click();
    void BitBtn46Click();
    void BitBtn37Click();
    void BitBtn48Click();
    void BitBtn49Click();
    void DBGrid5CellClick(int row);
    void DBGrid5DblClick();

    TDemoDM& m_dm;
    Session& m_session;
};

class GoodsBox : public QGroupBox {
    Q_OBJECT
public:
    GoodsBox(TDemoDM& dm, Session& session, QWidget* parent = nullptr);
    // Opens the grid on every goods row (the page load).
    void load();

Q_SIGNALS:
    // "导入数据" passed the right check: the main window opens the import window.
    void importRequested();

private:
    QFrame* Panel3;
    QLineEdit* Edit24;     // 商品名称
    QLineEdit* Edit25;     // 商品编号/助记符
    QLineEdit* Edit26;     // 商品单位
    QLineEdit* Edit27;     // 商品单价
    QPushButton* BitBtn29; // 保存
    QPushButton* BitBtn28; // 删除
    QPushButton* BitBtn27; // 导出Excel
    QPushButton* BitBtn45; // 导入数据
    QPushButton* BitBtn36; // 修改
    QPushButton* BitBtn50; // 查询商品
    QPushButton* BitBtn51; // 查询所有
    ListGrid* DBGrid6;

private:
    void BitBtn29Click();
    void BitBtn28Click();
    void BitBtn27Click();
    void BitBtn45Click();
    void BitBtn36Click();
    void BitBtn50Click();
    void BitBtn51Click();
    void DBGrid6CellClick(int row);
    void DBGrid6DblClick();

    TDemoDM& m_dm;
    Session& m_session;
};
