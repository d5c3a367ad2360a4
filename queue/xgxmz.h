// xgxmz: the dialog that edits a waiting entry; it takes the entry's fields and returns them edited.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// The fields of a waiting entry the dialog edits.
struct EntryFields {
    QString text;
    QString topic;
    QString day;
};

class TFormxgxmz : public QDialog {
    Q_OBJECT
public:
    // topics: the choices of the topic box.
    TFormxgxmz(const EntryFields& entry, const QStringList& topics, QWidget* parent = nullptr);

    // The edited fields, the content trimmed.
    EntryFields entry() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* Edit50; // 内容
    QComboBox* cbyt;   // 议题
    QLineEdit* Edit55; // 所在日期
};
