// The topic suffixes on the help page: texts appended to the called and the next topic.
#pragma once

#include <QWidget>

class TDemoDM;
class QLineEdit;
class TGlobal;
class QPushButton;

class SuffixBox : public QWidget {
    Q_OBJECT
public:
    SuffixBox(TDemoDM& dm, TGlobal& settings, QWidget* parent = nullptr);

    // The help page is shown: both edits show their settings.
    void load();
    void showCurrentSuffix(const QString& suffix);

public Q_SLOTS:
    void BitBtn59Click();
    void BitBtn81Click();

private:
    QLineEdit* Edit41;     // 当前议题后缀
    QPushButton* BitBtn59; // 保存
    QLineEdit* Edit52;     // 下一个议题后缀
    QPushButton* BitBtn81; // 保存
    TDemoDM& m_dm;
    TGlobal& m_settings;
};
