// The print settings on the help page (hidden in the delivered configuration).
#pragma once

#include <QWidget>

class QLineEdit;

class PrintSettingsBox : public QWidget {
    Q_OBJECT
public:
    explicit PrintSettingsBox(QWidget* parent = nullptr);

    void showPicturePath(const QString& path);

    QLineEdit* Edit28; // path of the print picture
};
