// cwskgl: the statement window "财务收款账期对账管理": the build of a customer's receivables statement,
// its save, print, export and layout design, and the history of saved statements.
#pragma once

#include "platform/report/BufferData.h"

#include <QDialog>

class ButtonEdit;
class DateField;
class EhGrid;
class QAction;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TDemoDM;
class TGlobal;
struct Session;

class TFormcwskgl : public QDialog {
    Q_OBJECT
public:
    TFormcwskgl(TDemoDM& dm, const TGlobal& settings, Session& session, QWidget* parent = nullptr);
    ~TFormcwskgl() override;

    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn9Click();
    void BitBtn10Click();
    void BitBtn11Click();
    void BitBtn13Click();
    void BitBtn16Click();
    void BitBtn17Click();
    void BitBtn21Click();
    void BitBtn2Click();
    void pgcChange(int page);
    void DBGridEh1CellClick();
    void DBGridEh3CellClick(int row);
    void N1Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTabWidget* pgc;
    QWidget *TabSheet1, *TabSheet2;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label8;
    ButtonEdit *Edit1, *Edit5;
    DateField *Edit2, *Edit3, *Edit6, *Edit7;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn17, *btnfh;
    QPushButton *BitBtn10, *BitBtn11, *BitBtn12, *BitBtn13, *BitBtn21, *btnfh2;
    QProgressBar* pgg1;
    EhGrid *DBGridEh1, *DBGridEh2, *DBGridEh3;
    QAction* N1;

    void buildStatementPage();
    void buildHistoryPage();
    void connectHandlers();
    void FormShow();
    // Shows the work tables' statement and remembers which one it is.
    void showStatement();
    // Whether the work tables still hold the statement shown (another desk may have built since).
    bool statementStillShown() const;
    void lookUpCustomer(ButtonEdit* field, QWidget* next);
    // Previews the statement read back from the print buffers as it was written.
    void previewStatement(QList<report::BufferGroup> groups, const QString& docName);
    QString layoutPath() const;

    TDemoDM& m_dm;
    const TGlobal& m_settings;
    Session& m_session;
    qint64 m_statementId = 0;
};
