// Prepares a bill of 1,000 lines (200 page groups of 5) and writes it to PDF; prints the time and its ratio
// to painting the same texts straight onto a QPdfWriter. Also the time until a preview shows its first page.
#include "db/DbSetup.h"
#include "platform/data/Connection.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Printing.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace report;

namespace {

void fillBuffers(QSqlDatabase db) {
    QSqlQuery q(db);
    db.transaction();
    q.prepare(
        "insert into tb_mxb(djh,khmc,spmc,dj,sl,je,zdjh,ixh) values('B001','张三',:spmc,'12.50','2','25.00',"
        ":zdjh,:ixh)");
    for (int i = 1; i <= 1000; ++i) {
        q.bindValue(":spmc", QStringLiteral("商品%1").arg(i));
        q.bindValue(":zdjh", QStringLiteral("B001_%1").arg((i - 1) / 5 + 1));
        q.bindValue(":ixh", i);
        q.exec();
    }
    q.prepare(
        "insert into "
        "tb_khb(khmc,gsmc,gsdh,gsdz,jsr,drq,djh,jedx,zdjh,zje,zsl,sgdh,zkhje,skje,zlje,skfs,bzsm,zbh) "
        "values('客户名称:张三','测试商贸公司','010-12345678','北京市海淀区','王五','2024-05-06 "
        "10:20:30','B001',"
        "'贰万伍仟元整',:zdjh,'25000.00','2000','A08','25000.00','25000.00','0.00','现金','','桌号:8')");
    for (int g = 1; g <= 200; ++g) {
        q.bindValue(":zdjh", QStringLiteral("B001_%1").arg(g));
        q.exec();
    }
    db.commit();
}

// The same texts at the same places, painted without the engine.
void paintDirect(const QString& path, const QList<PreparedPage>& pages) {
    // Pages are at 600 dpi with no margins. Every page uses the first page's size in millimetres.
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(pages[0].size, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF());
    QPainter p(&writer);
    // 600 dots are 254 tenths of a millimetre (one inch), so one unit is 0.1 mm. Each rect, given
    // in millimetres, is multiplied by 10. For example, x = 25.4 becomes 254 units, which is 600
    // dots.
    p.scale(600 / 254.0, 600 / 254.0);
    for (int i = 0; i < pages.size(); ++i) {
        // QPdfWriter already starts on a page, so a new page is added only before the second and
        // later ones.
        if (i)
            writer.newPage();
        for (const PageItem& item : pages[i].items) {
            const Element& e = item.element;
            // Only text elements are painted, so the comparison counts the texts alone.
            if (e.type != ElementType::Text)
                continue;
            p.setFont(deviceFont(e.font, writer));
            p.drawText(QRectF(e.rect.x() * 10, e.rect.y() * 10, e.rect.width() * 10, e.rect.height() * 10),
                       textFlags(e), e.text);
        }
    }
}

// The list is copied and sorted, and the element at size / 2 is taken. Seven values give index 3,
// the fourth smallest; an even count gives the upper of the two middle values.
double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The SQLite file lives in the temporary directory and goes away with it.
    ConnectionParams params{"QSQLITE", {}, 0, dir.filePath("bench.db"), {}, {}};
    DbSetup::createSqlite(params.database, DbSetup::kDefaultAdminPassword);
    QSqlDatabase db = openConnection(params, "bench");
    fillBuffers(db);

    Report report(db);
    const QString layout = QStringLiteral(MR_SOURCE_DIR "/report/sdg.rmf");
    if (!report.loadFromFile(layout)) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(layout));
        return 1;
    }
    // One warm-up run, then the median of the measured runs.
    constexpr int Runs = 7;
    QList<double> engine, direct, firstPage;
    qsizetype pageCount = 0;
    // Runs + 1 passes; pass 0 is the warm-up.
    for (int run = 0; run <= Runs; ++run) {
        QElapsedTimer t;
        t.start();
        report.prepare();
        writePdf(dir.filePath("engine.pdf"), report.pages());
        // The engine time covers both prepare and writing the PDF.
        const double engineMs = t.nsecsElapsed() / 1e6;

        t.restart();
        paintDirect(dir.filePath("direct.pdf"), report.pages());
        const double directMs = t.nsecsElapsed() / 1e6;
        // The page count from the last pass is the one printed.
        pageCount = report.pages().size();

        t.restart();
        {
            // The preview lives in its own scope, so it is destroyed before the next pass. The
            // time is taken as soon as show returns.
            ReportPreview preview(report);
            preview.show();
            firstPage.append(t.nsecsElapsed() / 1e6);
        }
        // The warm-up's preview time has already been appended, so it is cleared here. Its engine
        // and direct times are skipped by continue.
        if (run == 0) {
            firstPage.clear();
            continue;
        }
        engine.append(engineMs);
        direct.append(directMs);
    }
    const double engineMs = median(engine), directMs = median(direct);
    std::printf("pages: %lld, median of %d runs after a warm-up\n", qlonglong(pageCount), Runs);
    std::printf("engine (prepare + PDF): %.0f ms\n", engineMs);
    std::printf("direct painting: %.0f ms\n", directMs);
    std::printf("ratio: %.2f (goal <= 2)\n", engineMs / directMs);
    std::printf("preview first page: %.0f ms (goal <= 200)\n", median(firstPage));
    return 0;
}
