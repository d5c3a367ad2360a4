/*
 * Reads the layout and the picture of a bill print and reports a file that stops the print. Every
 * message can carry a caller's note, such as SavedBillNote after a save.
 */
#include "bills/PrintFiles.h"

#include "platform/report/Picture.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The note follows after a blank line. An empty note leaves the text alone.
void sayStopped(const QString& text, const QString& note) {
    Msg::info(note.isEmpty() ? text : text + QStringLiteral("\n\n") + note);
}

} // namespace

bool LoadPrintLayout(report::Report& report, const QString& path, const QString& note) {
    // Existence is tested first, so a missing file and a file that fails to load get different
    // messages.
    if (!QFileInfo::exists(path)) {
        sayStopped(QStringLiteral("报表模板没有找到！"), note);
        return false;
    }
    if (report.loadFromFile(path))
        return true;
    sayStopped(QStringLiteral("报表模板文件已损坏，无法使用：\n%1\n请从备份中恢复该文件，或重新安装程序。")
                   .arg(QDir::toNativeSeparators(path)),
               note);
    return false;
}

QByteArray LoadPrintPicture(const QString& path, const QString& note) {
    QByteArray jpeg = report::jpegOfPicture(path);
    // The empty array is both the failure signal for the caller and the trigger for the message.
    if (jpeg.isEmpty())
        sayStopped(QStringLiteral("打印图片无法读取：\n%1\n请在“设置打印图片”中选择另一张图片，"
                                  "或取消勾选“启用打印二维码”后再打印。")
                       .arg(QDir::toNativeSeparators(path)),
                   note);
    return jpeg;
}

QString SavedBillNote(const QString& number) {
    return QStringLiteral("单据已保存，单据号：%1，没有打印。\n"
                          "重打印：在“单据明细查询”页点“查询”找到此单据，点“修改/重打印”，再按F6打印。")
        .arg(number);
}
