// The print settings on the help page (hidden in the delivered configuration): printer type, picture
// variant, printing on a plain save and its copies, amount decimals, the print picture and the design
// of the basic layout.
#pragma once

#include <QWidget>

class TDemoDM;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TGlobal;

class PrintSettingsBox : public QWidget {
    Q_OBJECT
public:
    PrintSettingsBox(TDemoDM& dm, TGlobal& settings, QWidget* parent = nullptr);

    // The help page is shown: the controls take the settings; a radio button or check box whose state
    // changes runs its click behaviour, as a click would.
    void load();
    void showPicturePath(const QString& path);

public Q_SLOTS:
    void rba2Click();
    void rba3Click();
    void rba4Click();
    void ccbb1Click();
    void cbsavedyClick();
    void BitBtn52Click();
    void cbxsdChange();
    void BitBtn42Click();
    void BitBtn43Click();
    void SpeedButton35Click();
    // The bill page's design button: the layout of the chosen printer type.
    void BitBtn31Click();

private:
    QGroupBox* GroupBox19; // 打印纸张大小设置
    QRadioButton* rba2;
    QRadioButton* rba3;
    QRadioButton* rba4;
    QCheckBox* ccbb1;
    QCheckBox* cbsavedy;
    QLineEdit* edyfs;
    QPushButton* BitBtn52;
    QGroupBox* GroupBox20; // 金额小数点位数设置
    QComboBox* cbxsd;
    QGroupBox* GroupBox14; // 设置打印图片(二码)
    QPushButton* BitBtn42;
    QPushButton* BitBtn43;
    QLabel* Label28;
    QLineEdit* Edit28;
    QLabel* Image1;
    QPushButton* SpeedButton35;

    QWidget* buildPaperBox();
    QWidget* buildDecimalsBox();
    QWidget* buildPictureBox();
    void connectHandlers();
    // Opens the designer on the layout file; a missing file is said and nothing opens.
    void designLayout(const QString& path);
    void showPicture(const QImage& picture);

    TDemoDM& m_dm;
    TGlobal& m_settings;
};
