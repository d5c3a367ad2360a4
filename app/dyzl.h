// dyzl: the import window TFormdyzl that reads goods or a call list from an .xls workbook.
#pragma once

#include "app/rules/ImportWrite.h"

#include <QDialog>

class TDemoDM;
class QLabel;
class QProgressBar;
class QPushButton;
class TGlobal;

class TFormdyzl : public QDialog {
    Q_OBJECT
public:
    // callList: the call-list import, which the queue owns.
    TFormdyzl(TDemoDM& dm, const TGlobal& settings, SheetImport callList, QWidget* parent = nullptr);

    // The folder of the two templates beside the program.
    QString templateFolder() const;

public Q_SLOTS:
    void BitBtn1Click();
    void BitBtn2Click();
    void Label1Click();
    void Label2Click();

private:
    QPushButton* spSkinButton2; // 导入内容
    QPushButton* spSkinButton5; // 返回
    QLabel* Label2;             // 内容导入格式 (link)
    QPushButton* spSkinButton1; // 导入商品信息 (hidden)
    QLabel* Label1;             // 导入商品信息格式 (hidden link)
    QPushButton* BitBtn1;       // 商品 (hidden): the goods import
    QPushButton* BitBtn2;       // 客户 (hidden): the call-list import
    QLabel* Label5;
    QLabel* Label6;
    QProgressBar* pg1;

    // The workbook the operator chooses (op1), empty when the dialog is cancelled.
    QString chooseWorkbook();
    // Reads the chosen workbook's first sheet into the import and gives the rows kept, or says why it
    // cannot (or that no row is left) and gives 0.
    int readRows(const SheetImport& importer, SkippedRows& skipped);
    // Runs the write with the progress bar; an error puts the bar back to 0 and goes on to the caller.
    void writeWithProgress(const SheetImport& importer);
    // Asks, reads, writes and says how it went; false when nothing was imported.
    bool runImport(const QString& question, const SheetImport& importer);

    TDemoDM& m_dm;
    const TGlobal& m_settings;
    SheetImport m_callList;
};
