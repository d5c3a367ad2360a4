/*
 * Builds the texts that sheet imports show: the error that names the sheet row a write stopped at,
 * and the closing report of imported and skipped rows. CountSkipped fills a SkippedRows while rows
 * are read, and ImportReport later turns it into text.
 */
#include "app/rules/ImportWrite.h"

#include "platform/sheet/XlsReader.h"

#include <QStringList>

AppError ImportRowError(int sheetRow, const QString& text) {
    return AppError(QStringLiteral("导入第%1行时出错，没有导入任何数据：%2").arg(sheetRow).arg(text));
}

// Each reason appears only when its count is above zero, so emptyKey 2 with keyName "商品名称" gives
// "导入5行，跳过2行（商品名称为空2行）。" for 5 imported rows.
QString ImportReport(int imported, const SkippedRows& skipped) {
    QString report =
        QStringLiteral("导入%1行，跳过%2行").arg(imported).arg(skipped.emptyKey + skipped.emptyText);
    QStringList why;
    if (skipped.emptyKey > 0)
        why << QStringLiteral("%1为空%2行").arg(skipped.keyName).arg(skipped.emptyKey);
    if (skipped.emptyText > 0)
        why << QStringLiteral("内容为空%1行").arg(skipped.emptyText);
    if (!why.isEmpty())
        report += QStringLiteral("（") + why.join(QStringLiteral("，")) + QStringLiteral("）");
    report += QStringLiteral("。");
    if (!skipped.inMergedArea.isEmpty()) {
        QStringList rows;
        for (int row : skipped.inMergedArea)
            rows << QString::number(row);
        report +=
            QStringLiteral("\n第%1行在合并单元格内：合并单元格的值只在合并区域的第一行，其余各行按空值跳过。")
                .arg(rows.join(QStringLiteral("、")));
    }
    return report;
}

// A null skipped means no report is kept. r is 0-based, so r + 1 is the row number the spreadsheet
// shows.
void CountSkipped(SkippedRows* skipped, const XlsReader& sheet, int r, int emptyColumn,
                  int SkippedRows::*counter) {
    if (!skipped)
        return;
    ++(skipped->*counter);
    if (sheet.inMergedArea(r, emptyColumn))
        skipped->inMergedArea << r + 1;
}
