#include "bills/PrintFiles.h"

#include "platform/report/Picture.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFileInfo>

bool LoadPrintLayout(report::Report& report, const QString& path) {
    if (!QFileInfo::exists(path)) {
        Msg::info(QStringLiteral("报表模板没有找到！"));
        return false;
    }
    if (report.loadFromFile(path))
        return true;
    Msg::info(QStringLiteral("报表模板文件已损坏，无法使用：\n%1\n请从备份中恢复该文件，或重新安装程序。")
                  .arg(QDir::toNativeSeparators(path)));
    return false;
}

QByteArray LoadPrintPicture(const QString& path) {
    QByteArray jpeg = report::jpegOfPicture(path);
    if (jpeg.isEmpty())
        Msg::info(QStringLiteral("打印图片无法读取：\n%1\n请在“设置打印图片”中选择另一张图片，"
                                 "或取消勾选“启用打印二维码”后再打印。")
                      .arg(QDir::toNativeSeparators(path)));
    return jpeg;
}
