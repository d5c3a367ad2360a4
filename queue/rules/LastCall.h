// LastCall: the text of the last call (a topic, a number or an entry), which a recall repeats and the
// next numbered call counts on from.
#pragma once

#include <QObject>
#include <QString>

class LastCall : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString text() const { return m_text; }
    void set(const QString& text);

Q_SIGNALS:
    void changed(const QString& text);

private:
    QString m_text;
};
