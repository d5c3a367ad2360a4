#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace Msg {

namespace {

Handler handler;

QWidget* owner() { return QApplication::activeWindow(); }

QString appTitle() { return QApplication::applicationDisplayName(); }

} // namespace

void info(const QString& text) {
    if (handler) {
        handler(Kind::Info, appTitle(), text);
        return;
    }
    QMessageBox::information(owner(), appTitle(), text);
}

void error(const QString& text) {
    if (handler) {
        handler(Kind::Error, appTitle(), text);
        return;
    }
    QMessageBox::critical(owner(), appTitle(), text);
}

bool ask(const QString& text, const QString& title) {
    if (handler)
        return handler(Kind::Question, title, text);
    return QMessageBox::question(owner(), title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void setHandler(Handler h) { handler = std::move(h); }

} // namespace Msg
