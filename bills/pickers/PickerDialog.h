// The frame of the pickers: a strip with "确定", "取消", a search box with "查询" and the keyboard
// hint, over a list grid on the caller's dataset. The caller has opened the dataset; "确定" closes
// with Accepted, "取消" and Esc with Rejected.
#pragma once

#include "platform/grid/GridColumn.h"

#include <QDialog>
#include <functional>

class ListGrid;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class SqlDataSet;

struct PickerSetup {
    QString caption;
    QSize size;
    bool sizeable = false;
    QString searchLabel;
    SqlDataSet* dataSet = nullptr;
    QList<GridColumn> columns;
    std::function<void(const QString& text)> search; // "查询"
    bool enterAnywhere = false;                      // Enter in the search box confirms too
    bool doubleClickOnEmpty = false;                 // a double click confirms even with no rows
};

class PickerDialog : public QDialog {
    Q_OBJECT
public:
    PickerDialog(const PickerSetup& setup, QWidget* parent);

    QPushButton* okButton;
    QPushButton* cancelButton;
    QLineEdit* Edit1;
    QPushButton* BitBtn3; // 查询
    QLabel* hint;
    ListGrid* DBGrid1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The strip, for a picker's own buttons.
    QHBoxLayout* strip() const { return m_strip; }

private:
    void BitBtn3Click();
    void confirmWithRows();
    bool hasRows() const;

    PickerSetup m_setup;
    QHBoxLayout* m_strip;
};
