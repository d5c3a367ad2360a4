// The page "议题设置": the topic list, the meeting name and the padding width of entry texts.
#pragma once

#include <QWidget>

class TDemoDM;
class ListGrid;
class QLineEdit;
class QPushButton;
class TGlobal;

class TopicsPanel : public QWidget {
    Q_OBJECT
public:
    TopicsPanel(TDemoDM& dm, TGlobal& settings, QWidget* parent = nullptr);

    // The page is shown: the topic list, the padding width and the meeting name.
    void load();

Q_SIGNALS:
    // The topic list changed: the topic boxes of the queue are filled again.
    void topicsChanged();

public Q_SLOTS:
    void BitBtn79Click();
    void BitBtn80Click();
    void BitBtn84Click();
    void BitBtn83Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* Edit51;     // 议题
    QPushButton* BitBtn79; // 保存 (topic)
    QPushButton* BitBtn80; // 删除 (topic)
    ListGrid* DBGrid14;
    QLineEdit* Edit54;     // 会议名称
    QPushButton* BitBtn84; // 保存 (meeting name)
    QLineEdit* Edit53;     // 长度
    QPushButton* BitBtn83; // 保存 (padding width)

    QWidget* buildTopics();
    QWidget* buildMeetingName();
    QWidget* buildNameLength();
    void reloadTopics();
    TDemoDM& m_dm;
    TGlobal& m_settings;
};

// The key filter of the padding width, given the key's text: true lets it through. Digits, Backspace
// and Esc pass and every other typed character (Enter and Ctrl+letter included) is dropped; keys that
// type nothing (arrows, Delete) and Tab are not filtered.
bool Edit53KeyPress(const QString& keyText);
