/*
 * Turns a database driver's error text into a Chinese sentence that says what to do. It scans an
 * ordered table of marker substrings, and the first fault with a matching marker wins. The chosen
 * sentence is followed by a shortened copy of the driver's text; a text matching no marker gets a
 * generic prefix instead. describeDamage and describeClosedConnection reuse the same sentences
 * with a detail their callers give.
 */
#include "platform/data/DbFault.h"

#include <QStringList>
#include <algorithm>

namespace {

struct Fault {
    QStringList marks; // parts of the driver's text (SQLite, PostgreSQL, the system) that name the fault
    // UTF-8 bytes, turned into a QString by withDetail.
    const char* sentence;
};

// Shared by the fault table and describeDamage.
const char* const kDamaged = "数据库文件已损坏。请用“系统备份”恢复最近的一个备份。";
const char* const kServerUnreachable = "无法连接数据库服务器。请检查服务器是否开启、网络是否连通。";
const char* const kFileUnopened = "无法打开数据库文件。请检查文件是否存在、所在文件夹能否访问。";

// Checked in order: a read-only or locked file is named before the generic "unable to open".
const Fault kFaults[] = {
    {{QStringLiteral("file is not a database"), QStringLiteral("not a database")},
     "这不是本程序的数据库。请检查数据库的位置设置，或从备份恢复。"},
    {{QStringLiteral("malformed"), QStringLiteral("database corruption"), QStringLiteral("invalid page"),
      QStringLiteral("could not read block")},
     kDamaged},
    {{QStringLiteral("disk is full"), QStringLiteral("No space left on device"),
      QStringLiteral("could not extend file")},
     "磁盘已满，数据没有保存。请腾出磁盘空间后再试。"},
    {{QStringLiteral("readonly database"), QStringLiteral("read-only"),
      QStringLiteral("Read-only file system"), QStringLiteral("permission denied"),
      QStringLiteral("Permission denied")},
     "数据库文件或所在文件夹是只读的。请让管理员给予写权限后再试。"},
    {{QStringLiteral("database is locked"), QStringLiteral("database table is locked"),
      QStringLiteral("lock timeout"), QStringLiteral("deadlock detected")},
     "另一台工作站占用数据库的时间过长。请稍候再试。"},
    {{QStringLiteral("could not connect to server"), QStringLiteral("Connection refused"),
      QStringLiteral("could not translate host name"), QStringLiteral("timeout expired"),
      QStringLiteral("server closed the connection"), QStringLiteral("no connection to the server"),
      QStringLiteral("Connection timed out"), QStringLiteral("No route to host"),
      QStringLiteral("connection to server"), QStringLiteral("terminating connection")},
     kServerUnreachable},
    {{QStringLiteral("unable to open database file")}, kFileUnopened},
};

// A damaged file's check lists every finding, hundreds of lines: the box shows the first few, each cut
// to a width the screen holds.
QString shortDetail(const QString& driverText) {
    // For example, a 500-line text keeps its first 3 lines, each line over 120 characters cut to
    // 120 plus an ellipsis, then one line giving the total of 500.
    constexpr int kLines = 3;
    constexpr int kLineChars = 120;
    const QStringList lines = driverText.split(QLatin1Char('\n'));
    QStringList kept;
    // split always gives at least one line, so a text of fewer than three lines is kept whole.
    for (const QString& line : lines.first(std::min<qsizetype>(kLines, lines.size())))
        kept << (line.size() > kLineChars ? line.left(kLineChars) + QStringLiteral("…") : line);
    if (lines.size() > kLines)
        kept << QStringLiteral("……（共 %1 行）").arg(lines.size());
    return kept.join(QLatin1Char('\n'));
}

QString withDetail(const char* sentence, const QString& driverText) {
    return QString::fromUtf8(sentence) + QStringLiteral("\n详细信息：") + shortDetail(driverText);
}

} // namespace

QString describeDbFault(const QString& driverText) {
    for (const Fault& fault : kFaults) {
        // Matching ignores case; order decides, so a text holding both "readonly database" and
        // "unable to open database file" gets the read-only sentence.
        for (const QString& mark : fault.marks) {
            if (driverText.contains(mark, Qt::CaseInsensitive))
                return withDetail(fault.sentence, driverText);
        }
    }
    // No marker matched: the generic prefix with the shortened text.
    return QStringLiteral("数据库操作失败：") + shortDetail(driverText);
}

QString describeDamage(const QString& checkFindings) {
    return withDetail(kDamaged, checkFindings);
}

QString describeClosedConnection(bool server) {
    // The detail is a fixed text, since no driver text exists for a connection that never opened.
    return withDetail(server ? kServerUnreachable : kFileUnopened, QStringLiteral("数据库连接没有打开"));
}
