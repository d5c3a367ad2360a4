// The topic suffixes on the help page: texts appended to the called and the next topic.
#pragma once

#include <QWidget>

class QLineEdit;

class SuffixBox : public QWidget {
    Q_OBJECT
public:
    explicit SuffixBox(QWidget* parent = nullptr);

    QLineEdit* Edit41; // 当前议题后缀
    QLineEdit* Edit52; // 下一个议题后缀
};
