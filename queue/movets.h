// movets: asks how many places a topic group moves; the edit takes digits only.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class TFormmovets : public QDialog {
    Q_OBJECT
public:
    explicit TFormmovets(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
