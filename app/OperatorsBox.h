// The operators box "员工表/操作员" on the master-data page: adding, deleting and renaming operators,
// their passwords and their rights. Every button is reserved to the super operator.
#pragma once

#include <QGroupBox>

class TDemoDM;
class ListGrid;
class QComboBox;
class QLineEdit;
struct Session;
class QPushButton;

class OperatorsBox : public QGroupBox {
    Q_OBJECT
public:
    OperatorsBox(TDemoDM& dm, Session& session, QWidget* parent = nullptr);

Q_SIGNALS:
    // An operator was added or deleted: the cashier and salesman lists take the names again.
    void operatorNamesChanged(const QStringList& names);

private Q_SLOTS:
    void SpeedButton17Click();
    void SpeedButton18Click();
    void SpeedButton25Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void DBGrid7CellClick(int row);
    void DBGrid7DblClick();

private:
    QLineEdit* Edit46;          // 员工姓名
    QLineEdit* Edit47;          // 员工编号
    QComboBox* ComboBox3;       // 员工类型
    QLineEdit* Edit48;          // 登录密码
    QLineEdit* Edit49;          // 确认密码
    QPushButton* SpeedButton17; // 保存
    QPushButton* SpeedButton18; // 删除
    QPushButton* SpeedButton25; // 密码修改
    QPushButton* SpeedButton4;  // 修改姓名
    QPushButton* SpeedButton3;  // 权限信息及修改 (hidden; a double click on a row presses it)
    ListGrid* DBGrid7;

    // The super-operator test, then whether the grid has a row to act on.
    bool mayActOnCurrentRow() const;
    void clearEntry();
    TDemoDM& m_dm;
    Session& m_session;
};
