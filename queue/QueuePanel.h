// The call queue on the first page: call buttons, registration, the waiting list and its status bar.
#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

class QueuePanel : public QWidget {
    Q_OBJECT
public:
    explicit QueuePanel(QWidget* parent = nullptr);

    // First show: the registration day, the topic boxes, today's list and the call buttons.
    void setRegistrationDay(const QString& date);
    void fillTopics(const QStringList& topics);
    void setSpecialCallPending(bool pending);

    QPushButton* BitBtn58; // 按顺序呼叫 F2
    QPushButton* BitBtn87; // 插队设置下一个议题
    QPushButton* BitBtn75; // 插队议题特呼 F5
    QComboBox* cbytcx;     // topic filter (hidden)
    QComboBox* cbyt;       // topic of a new entry
    QLineEdit* Edit55;     // registration day
    QTableView* DBGrid13;  // today's waiting list
};
