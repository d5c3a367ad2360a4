// tfgl: the topic choice of the special call and the queue jump: the opener gives the caption, the topics
// offered and the preset text, and reads the chosen topic back.
#pragma once

#include <QDialog>

class QComboBox;

class TFormtfgl : public QDialog {
    Q_OBJECT
public:
    TFormtfgl(const QString& caption, const QStringList& topics, const QString& preset,
              QWidget* parent = nullptr);

    QString topic() const;

private:
    QComboBox* cbyt;
};
