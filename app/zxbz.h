// zxbz: the support window with contact texts and links.
#pragma once

#include <QDialog>

class TFormzxbz : public QDialog {
    Q_OBJECT
public:
    explicit TFormzxbz(QWidget* parent = nullptr);
};
