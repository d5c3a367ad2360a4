// tfgl: the topic choice of the special call and the queue jump; the opener sets the caption, fills
// the box and reads its text back.
#pragma once

#include <QDialog>

class QComboBox;

class TFormtfgl : public QDialog {
    Q_OBJECT
public:
    explicit TFormtfgl(const QString& caption, QWidget* parent = nullptr);

    QComboBox* cbyt;
};
