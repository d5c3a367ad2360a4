/*
 * A support dialog with contact text, two buttons that open the support site and a new mail
 * through QDesktopServices, a link label that opens the site by itself, and a return button that
 * accepts the dialog. Everything is wired in the constructor, and no state is kept afterwards.
 */
#include "app/zxbz.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The site address serves both the button and the link label, so the two always open the same
// page.
const QString supportSite = QStringLiteral("https://support.example.com/");
const QString supportMail = QStringLiteral("mailto:support@example.com");

} // namespace

TFormzxbz::TFormzxbz(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Formzxbz"));
    setWindowTitle(QStringLiteral("在线技术支持"));

    auto* texts = new QLabel(QStringLiteral("使用中遇到问题，请联系技术支持。\n"
                                            "技术支持电话：0000-0000000\n"
                                            "工作时间：周一至周五 9:00-17:00"),
                             this);
    auto* site = new QPushButton(QStringLiteral("访问技术支持网站"), this);
    site->setObjectName(QStringLiteral("Button1"));
    auto* mail = new QPushButton(QStringLiteral("发送邮件"), this);
    mail->setObjectName(QStringLiteral("Button2"));
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(supportSite), this);
    link->setObjectName(QStringLiteral("LinkLabel1"));
    // The label opens its link in the desktop browser itself, without a connected slot.
    link->setOpenExternalLinks(true);
    auto* back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("BitBtn1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(texts);
    layout->addWidget(site);
    layout->addWidget(mail);
    layout->addWidget(link);
    layout->addWidget(back);

    // The lambdas capture nothing because the addresses are namespace constants. Passing this as
    // the context ends the connections together with the dialog.
    connect(site, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(supportSite)); });
    connect(mail, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(supportMail)); });
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
}
