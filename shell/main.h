// main: the main window with its pages, its context menu and its life cycle.
#pragma once

#include "app/rules/Session.h"

#include <QMainWindow>
#include <QTimer>

class TDemoDM;
class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class BillEntryPanel;
class BillSummaryPanel;
class CompanyDataBox;
class CustomersBox;
class DetailQueryPanel;
class GoodsBox;
class PaymentMethodsBox;
class TableNumbersBox;
class HistoryPanel;
class OperatorsBox;
class PrintSettingsBox;
class RemarksBox;
class QueuePanel;
class ReceiptsPanel;
class SalesAnalysisPanel;
class SpokenCalls;
class SuffixBox;
class TGlobal;
class TopicsPanel;
class VoicePanel;

// The program's title: the main window's caption and the caption of plain message boxes.
inline const QString ApplicationTitle = QStringLiteral("瑞鸥会议室管理软件");

// Names the application (its settings folder follows the name), sets the font and the message boxes' title.
// Dialogs keep their own captions alone: no application display name is set.
void SetUpApplication();

class TFormmain : public QMainWindow {
    Q_OBJECT
public:
    // The window keeps the settings it is given and owns the session of this run.
    TFormmain(TDemoDM& dm, TGlobal& settings, QWidget* parent = nullptr);

    Session& session() { return m_session; }

    // Runs once, when the window is first shown: the login, then the first loading of every page.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void centreOnScreen();
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void pg1Change(int index);
    void SpeedButton27Click();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void SpeedButton36Click();
    // Both "导入数据" buttons of the master-data page open the import window.
    void openImportWindow();
    // "财务收款账期对账" on the receipts page opens the statement window.
    void openStatementWindow();
    // The server may end the session that holds this desk's id while the program sits idle: every
    // minute the desk takes it again if so.
    void keepDeskLock();

private:
    QTabWidget* pg1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet6, *TabSheet7, *TabSheet9, *TabSheet8, *TabSheet4,
        *TabSheet5, *TabSheet10;

    QTimer* m_deskLockTimer;

    QMenu* PopupMenu1;
    QAction *N1, *N2, *N3, *N4, *N5, *N7, *N8, *N9, *N12, *N15;

    QPlainTextEdit* Memo2;      // the logged-in operator's rights, one per line (hidden)
    QPushButton* SpeedButton27; // 在线帮助
    QPushButton* SpeedButton2;  // 操作说明 (hidden)
    QPushButton* SpeedButton1;  // 清除已呼叫的数据
    QPushButton* SpeedButton36; // 数据备份 (hidden)
    QPushButton* BitBtn31;      // 报表设计 on the bill page (hidden)

    QueuePanel* queue;
    BillEntryPanel* billEntry;
    DetailQueryPanel* billQuery;
    BillSummaryPanel* billSummary;
    SalesAnalysisPanel* salesAnalysis;
    ReceiptsPanel* receipts;
    HistoryPanel* history;
    VoicePanel* voice;
    SpokenCalls* spokenCalls; // F3 and the entry call
    SuffixBox* suffixes;
    TopicsPanel* topics;
    PrintSettingsBox* printSettings;
    CompanyDataBox* companyData;
    RemarksBox* remarks;
    OperatorsBox* operators;
    CustomersBox* customers;
    GoodsBox* goods;
    PaymentMethodsBox* paymentMethods;
    TableNumbersBox* tableNumbers;

    QWidget* addPage(const QString& name, const QString& caption, bool tabShown);
    // The layout of a page's content, inside the page's scroll area.
    static QVBoxLayout* pageLayout(QWidget* page);
    void showFocusedBox(QWidget* now);
    QAction* addMenuItem(const QString& name, const QString& caption, const QKeySequence& key, bool shown);
    void buildPopupMenu();
    void buildHelpPage();
    void buildMasterDataBoxes();
    // The bill's and the query pages' payment lists take the saved payment methods.
    void fillPayMethods(const QStringList& methods);
    // A saved bill chosen on the detail page goes into the bill entry on the first page.
    void changeSavedBill(const QString& number);
    // The cashier and salesman lists of the bill entry take the operators' names.
    void fillStaffBoxes(const QStringList& names);
    // The lists of the first show, loaded again after the database was restored.
    void loadLists();
    void FormClose();

    TDemoDM& m_dm;
    TGlobal& m_settings;
    Session m_session;
    bool m_shown = false;
    bool m_loggedIn = false; // a window closed before a login succeeded makes no exit copy
};
