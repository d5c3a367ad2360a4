// The call queue on the first page: the call buttons, the registration of entries, the waiting list
// with its moves and deletes, and the call status bar.
#pragma once

#include "app/DateField.h"

#include <QWidget>

class LastCall;
class ListGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
struct Session;
class QStatusBar;
class TGlobal;
struct CallPanels;

class TDemoDM;

class QueuePanel : public QWidget {
    Q_OBJECT
public:
    QueuePanel(TDemoDM& dm, TGlobal& settings, Session& session, QWidget* parent = nullptr);

    // First show: the registration day, the topic boxes and the call buttons.
    void setRegistrationDay(const QString& date);
    void fillTopics(const QStringList& topics);
    void setSpecialCallPending(bool pending);

    // The last call, which the hidden epdhm shows.
    LastCall& lastCall() { return *m_lastCall; }
    // Puts the cursor in the registration field.
    void focusRegistration();

    // The text of a status-bar panel, counted from 1.
    QString statusPanelText(int panel) const;

Q_SIGNALS:
    // The hidden "呼叫下一个 F3" button asks for the numbered call the main window speaks.
    void nextCallRequested();

public Q_SLOTS:
    void N7Click();  // call in order
    void N9Click();  // recall
    void N12Click(); // special call
    void N15Click(); // call in order valid again
    void BitBtn87Click();

    void BitBtn71Click();
    void Edit50KeyPress();
    void BitBtn72Click();
    void DBGrid13CellClick(int row);
    void BitBtn74Click();
    void BitBtn82Click();
    void cbytcxChange();

    void N16Click();
    void N18Click();
    void N20Click();
    void N22Click();

    void BitBtn73Click();
    void MenuItem1Click();
    void MenuItem3Click();
    void N14Click();
    void BitBtn86Click();
    void BitBtn76Click();

private:
    // Top panel.
    QPushButton* BitBtn58; // 按顺序呼叫 F2
    QPushButton* BitBtn87; // 插队设置下一个议题
    QPushButton* BitBtn75; // 插队议题特呼 F5
    QPushButton* BitBtn69; // 重呼 F4
    QPushButton* BitBtn78; // 开始(正在)开会 F5 (hidden)
    QPushButton* BitBtn82; // padding test (hidden)
    QPushButton* BitBtn60; // 呼叫下一个 F3 (hidden; the main window connects it to its item N8)
    QLineEdit* epdhm;      // shows the last call (hidden)
    QComboBox* cbytcx;     // topic filter (hidden)

    // Registration.
    QLineEdit* Edit50;     // 登记内容
    QPushButton* BitBtn71; // 保存
    QPushButton* BitBtn72; // 修改
    QPushButton* BitBtn73; // 删除
    QPushButton* BitBtn74; // 刷新当日数据
    QPushButton* BitBtn76; // 导出Excel
    QPushButton* BitBtn86; // 查询待呼叫内容
    QComboBox* cbyt;       // 议题
    DateField* Edit55;     // 所在日期, with its ">>>" button BitBtn85

    ListGrid* DBGrid13; // the waiting list
    QMenu* popmov;      // the moves, on the grid
    QMenu* popdel;      // the deletes, under "删除"
    QStatusBar* sbzt;

    void buildTopPanel(QWidget* box);
    void buildRegistration(QWidget* list);
    void buildGrid(QWidget* list);
    void buildStatusBar();
    void buildMenus();
    void showCall(const CallPanels& panels);
    void showNextTopic(const QString& text);
    bool listHasRows() const;
    // The data module, its connection opened again first when it was lost: every write goes through it.
    TDemoDM& connected();
    void moveSeveral(bool forward);

    QLabel* m_panels[4];
    LastCall* m_lastCall;
    TDemoDM& m_dm;
    Session& m_session;
    TGlobal& m_settings;
};
