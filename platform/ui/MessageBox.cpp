#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace Msg {

namespace {

Handler handler;
QString defaultTitle;

QWidget* owner() { return QApplication::activeWindow(); }

QString titleOr(const QString& title) { return title.isEmpty() ? defaultTitle : title; }

} // namespace

void info(const QString& text, const QString& title) {
    if (handler) {
        handler(Kind::Info, titleOr(title), text);
        return;
    }
    QMessageBox::information(owner(), titleOr(title), text);
}

void error(const QString& text, const QString& title) {
    if (handler) {
        handler(Kind::Error, titleOr(title), text);
        return;
    }
    QMessageBox::critical(owner(), titleOr(title), text);
}

bool ask(const QString& text, const QString& title) {
    if (handler)
        return handler(Kind::Question, title, text);
    return QMessageBox::question(owner(), title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void setDefaultTitle(const QString& title) { defaultTitle = title; }

void setHandler(Handler h) { handler = std::move(h); }

} // namespace Msg
