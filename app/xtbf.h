// xtbf: the dialog TFormxtbf that backs the embedded database up into a folder, restores a backup over
// it, and holds the folder of the automatic copy made at every exit.
#pragma once

#include <QDialog>

class TDemoDM;
class ButtonEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TGlobal;
class QRadioButton;

class TFormxtbf : public QDialog {
    Q_OBJECT
public:
    TFormxtbf(TDemoDM& dm, TGlobal& settings, QWidget* parent = nullptr);

    void done(int result) override;

Q_SIGNALS:
    // The database was replaced by a backup; the lists must be loaded again.
    void restored();

public Q_SLOTS:
    void FormShow();
    void RadioButton1Click(bool checked);
    void RadioButton2Click(bool checked);
    void rb3Click(bool checked);
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn151Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRadioButton* RadioButton1; // 备份到系统默认路径
    QRadioButton* RadioButton2; // 备份到指定路径
    QLabel* Label1;             // 路径:
    QLineEdit* Edit1;           // the backup folder
    QPushButton* BitBtn4;       // ... (Tqdljfm)
    QRadioButton* rb3;          // 数据恢复时需选择的源数据路径
    ButtonEdit* Edit2;          // the backup file to restore, with its "..." button BitBtn5
    QLabel* SafetyCopiesHint;   // where a restore keeps the data it replaces
    QPushButton* BitBtn5;
    QPushButton* BitBtn1; // 备份
    QPushButton* BitBtn2; // 恢复
    QPushButton* BitBtn3; // 关闭
    QGroupBox* GroupBox44;
    QLabel* Label237;
    QLineEdit* Edit213;     // the automatic backup folder
    QPushButton* BitBtn151; // 选择备份目录

    void FormClose();
    QString defaultFolder() const;

    bool m_shown = false;
    TDemoDM& m_dm;
    TGlobal& m_settings;
};
