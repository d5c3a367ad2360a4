// The find dialog of a grid: a text, the column to look in, and "find next".
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

class GridFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit GridFindDialog(QWidget* parent = nullptr);

    // The columns offered, by title; column is the grid column index.
    void setColumns(const QList<QPair<int, QString>>& columns, int current);

Q_SIGNALS:
    void findNext(int column, const QString& text);

private:
    QLineEdit* m_text;
    QComboBox* m_column;
};
