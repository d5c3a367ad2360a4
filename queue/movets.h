// movets: asks how many places a topic group moves; the edit takes digits only.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class TFormmovets : public QDialog {
    Q_OBJECT
public:
    // caption: what the count means, shown before the edit.
    explicit TFormmovets(const QString& caption, QWidget* parent = nullptr);

    // The typed count, as typed.
    QString places() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label1;
    QLineEdit* Edit1;
};
