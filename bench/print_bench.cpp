// F6 of a 500-line bill to the first preview page: the header into the work lines, the page split, both
// print buffers written and read back in one transaction, the layout loaded and the first page laid out,
// beside the bare inserts of the same 500 buffer rows in one transaction, read back and laid out the same
// way (median of 11 runs after a warm-up). The database is the one MR_TEST_DB names (sqlite by default;
// postgres with MR_PG_HOST, MR_PG_PORT, MR_PG_USER and MR_PG_PASSWORD). Then the same F6 with an
// 8000x6000 photo as the print picture, beside it with the small logo. Last, choosing a 108-megapixel
// phone photo (.JPG) as the print picture, beside Qt decoding it and writing the same two files one
// after the other; and the first F6 after each choice, beside F6 with the logo.
#include "AppGlobals.h"
#include "app/rules/DataMod.h"
#include "app/rules/Global.h"
#include "bench/BenchTiming.h"
#include "bills/PrintPicture.h"
#include "bills/rules/BillPrint.h"
#include "bills/rules/PrintSettings.h"
#include "platform/data/Convert.h"
#include "platform/data/Dialect.h"
#include "platform/report/BufferData.h"
#include "platform/report/PageBuilder.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Picture.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QImageWriter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

QSqlDatabase database() {
    return QSqlDatabase::database(TDemoDM::democnn, false);
}

void exec(QSqlQuery& q) {
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

void addWorkLines(int count, const QString& deskId) {
    QSqlQuery q(database());
    database().transaction();
    q.prepare(QStringLiteral(
        "insert into x_djmxlsb(iid,desk,djh,khmc,khdh,khdz,drq,jsr,spmc,spzjh,xhgg,dw,dj,sl,je,zkhje,zhdj,bz,"
        "skfs) values(:iid,:desk,'20240507000001','张三','13800000000','北京路1号','2024-05-07','收银甲',"
        ":spmc,'SP','','个',12.5,2,25,22.5,11.25,'','现金')"));
    for (int i = 1; i <= count; ++i) {
        q.bindValue(QStringLiteral(":iid"), i);
        q.bindValue(QStringLiteral(":desk"), deskId);
        q.bindValue(QStringLiteral(":spmc"), QStringLiteral("商品%1").arg(i));
        exec(q);
    }
    database().commit();
}

// The bare work: the same 500 line rows inserted into the line buffer in one transaction.
void bareInserts(int count) {
    QSqlQuery q(database());
    database().transaction();
    q.exec(QStringLiteral("delete from tb_mxb"));
    q.prepare(QStringLiteral(
        "insert into tb_mxb(djh,khmc,khzjh,khdh,khdz,drq,jsr,spmc,spzjh,xhgg,dw,dj,sl,je,jedx,bz,zdjh,zkhje,"
        "skfs,ixh,zhdj) values(:djh,:khmc,'',:khdh,:khdz,:drq,:jsr,:spmc,:spzjh,'',:dw,:dj,:sl,:je,:jedx,'',"
        ":zdjh,:zkhje,:skfs,:ixh,:zhdj)"));
    for (int i = 1; i <= count; ++i) {
        q.bindValue(QStringLiteral(":djh"), QStringLiteral("20240507000001"));
        q.bindValue(QStringLiteral(":khmc"), QStringLiteral("张三"));
        q.bindValue(QStringLiteral(":khdh"), QStringLiteral("13800000000"));
        q.bindValue(QStringLiteral(":khdz"), QStringLiteral("北京路1号"));
        q.bindValue(QStringLiteral(":drq"), QStringLiteral("2024-05-07"));
        q.bindValue(QStringLiteral(":jsr"), QStringLiteral("收银甲"));
        q.bindValue(QStringLiteral(":spmc"), QStringLiteral("商品%1").arg(i));
        q.bindValue(QStringLiteral(":spzjh"), QStringLiteral("SP"));
        q.bindValue(QStringLiteral(":dw"), QStringLiteral("个"));
        q.bindValue(QStringLiteral(":dj"), QStringLiteral("12.50"));
        q.bindValue(QStringLiteral(":sl"), QStringLiteral("2"));
        q.bindValue(QStringLiteral(":je"), QStringLiteral("25.00"));
        q.bindValue(QStringLiteral(":jedx"), QStringLiteral("贰拾伍元整"));
        q.bindValue(QStringLiteral(":zdjh"), QStringLiteral("20240507000001_%1").arg((i - 1) / 220 + 1));
        q.bindValue(QStringLiteral(":zkhje"), QStringLiteral("22.50"));
        q.bindValue(QStringLiteral(":skfs"), QStringLiteral("现金"));
        q.bindValue(QStringLiteral(":ixh"), i);
        q.bindValue(QStringLiteral(":zhdj"), QStringLiteral("11.25"));
        exec(q);
    }
    database().commit();
}

// A 48-megapixel picture with detail in every part, at the resolution and quality of the prepared
// print picture.
void writePhoto(const QString& path, const QSize& size) {
    QImage photo(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), (x ^ y) & 0xff);
    }
    const int dotsPerMeter = qRound(report::PictureDpi / 0.0254);
    photo.setDotsPerMeterX(dotsPerMeter);
    photo.setDotsPerMeterY(dotsPerMeter);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(98);
    if (!writer.write(photo))
        qFatal("cannot write %s", qPrintable(path));
}

// What the picture dialog's worker does with the chosen file.
void choosePhoto(const TGlobal& settings, const QString& chosen) {
    WritePrintPicture(settings, chosen, QSize(200, 150));
}

// The bare work of a choice: the photo decoded once by Qt and both files written by Qt in turn.
void bareChoice(const TGlobal& settings, const QString& chosen) {
    QImageReader reader(chosen);
    const QImage photo = reader.read();
    if (photo.isNull() || !QImageWriter(PictureSourceFor(settings, chosen), "bmp").write(photo))
        qFatal("bare: cannot read or write %s", qPrintable(chosen));
    QImageWriter jpeg(PictureTargetFor(settings), "jpeg");
    jpeg.setQuality(98);
    if (!jpeg.write(photo))
        qFatal("bare: cannot write %s", qPrintable(PictureTargetFor(settings)));
}

void run() {
    AppGlobals globals;
    TGlobal& settings = *globals.settings;
    settings.setDeskId(QStringLiteral("bench-desk"));
    settings.setLinesPerPage(220);
    Convert::setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(10, 0, 0)));
    const QString layout = QStringLiteral(MR_SOURCE_DIR "/") + PrintLayoutFile(QStringLiteral("4"), true);
    const QByteArray picture = report::jpegOfPicture(QStringLiteral(MR_SOURCE_DIR "/programfiles/logo.bmp"));
    constexpr int lines = 500;
    addWorkLines(lines, settings.deskId());

    BillPrintRequest request;
    request.header.date = QStringLiteral("2024-05-07");
    request.header.customer = QStringLiteral("张三");
    request.header.cashier = QStringLiteral("收银甲");
    request.header.payMethod = QStringLiteral("现金");
    request.header.timeText = QStringLiteral("10:00:00");
    request.customerShown = true;
    request.pictureJpeg = picture;
    // The layout loaded and the first page laid out from the buffers.
    const auto firstPage = [&](QList<report::BufferGroup> groups) {
        report::Report r(database());
        if (!r.loadFromFile(layout))
            qFatal("no layout %s", qPrintable(layout));
        r.setData(std::move(groups));
        report::PageBuilder builder(r.layout(), r.data(), r.baseDir());
        while (builder.pages().isEmpty() && builder.step(40)) {
        }
    };
    const auto f6 = [&] { firstPage(PrepareBillPrint(*globals.dm, settings, request)); };
    const auto bare = [&] {
        bareInserts(lines);
        firstPage(report::readBuffers(database()));
    };
    // The two alternate run by run, so a busy moment of the machine weighs on both alike.
    std::vector<double> f6Ms, bareMs;
    medianMs(
        [&](int run) {
            QElapsedTimer t;
            t.start();
            f6();
            if (run >= 0)
                f6Ms.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            bare();
            if (run >= 0)
                bareMs.push_back(double(t.nsecsElapsed()) / 1e6);
        },
        11);
    std::sort(f6Ms.begin(), f6Ms.end());
    std::sort(bareMs.begin(), bareMs.end());
    std::printf("%s, %d lines:\n", globals.db->kind() == Dialect::Kind::Sqlite ? "SQLite" : "PostgreSQL",
                lines);
    reportTiming(QStringLiteral("F6 to the first preview page"), f6Ms[f6Ms.size() / 2],
                 bareMs[bareMs.size() / 2],
                 {3, globals.db->kind() == Dialect::Kind::Sqlite ? 500.0 : 1000.0});

    // F6 with a phone photo as the print picture, beside F6 with the small logo: each print reads its
    // picture file as the bill entry does.
    QTemporaryDir folder;
    const QString photo = folder.filePath(QStringLiteral("rv88.jpg"));
    writePhoto(photo, QSize(8000, 6000));
    const QString logo = QStringLiteral(MR_SOURCE_DIR "/programfiles/logo.bmp");
    const auto f6With = [&](const QString& file) {
        request.pictureJpeg = report::jpegOfPicture(file);
        f6();
    };
    std::vector<double> photoMs, logoMs;
    medianMs(
        [&](int run) {
            QElapsedTimer t;
            t.start();
            f6With(photo);
            if (run >= 0)
                photoMs.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            f6With(logo);
            if (run >= 0)
                logoMs.push_back(double(t.nsecsElapsed()) / 1e6);
        },
        11);
    std::sort(photoMs.begin(), photoMs.end());
    std::sort(logoMs.begin(), logoMs.end());
    reportTiming(QStringLiteral("F6 with an 8000x6000 photo (bare: logo)"), photoMs[photoMs.size() / 2],
                 logoMs[logoMs.size() / 2],
                 {2.5, globals.db->kind() == Dialect::Kind::Sqlite ? 100.0 : 200.0});

    // A phone photo of 108 megapixels chosen anew each run: the choice, then the first F6 with it.
    const QString chosen = folder.filePath(QStringLiteral("phone.JPG"));
    writePhoto(chosen, QSize(12000, 9000));
    const QString prepared = PictureTargetFor(settings);
    QImageReader::setAllocationLimit(1024);
    std::vector<double> chooseMs, bareChooseMs, firstF6Ms, logoF6Ms;
    medianMs(
        [&](int run) {
            QElapsedTimer t;
            t.start();
            choosePhoto(settings, chosen);
            const double choice = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            f6With(prepared);
            const double firstF6 = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            bareChoice(settings, chosen);
            const double bareChoose = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            f6With(logo);
            const double logoF6 = double(t.nsecsElapsed()) / 1e6;
            if (run < 0)
                return;
            chooseMs.push_back(choice);
            firstF6Ms.push_back(firstF6);
            bareChooseMs.push_back(bareChoose);
            logoF6Ms.push_back(logoF6);
        },
        3);
    for (auto* times : {&chooseMs, &bareChooseMs, &firstF6Ms, &logoF6Ms})
        std::sort(times->begin(), times->end());
    reportTiming(QStringLiteral("Choosing a 108 MP photo (bare: Qt)"), chooseMs[1], bareChooseMs[1],
                 {1.0, 3000});
    reportTiming(QStringLiteral("First F6 after it (bare: logo)"), firstF6Ms[1], logoF6Ms[1],
                 {2.5, globals.db->kind() == Dialect::Kind::Sqlite ? 100.0 : 200.0});
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    report::addPrintingFonts(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/fonts"));
    run();
    return 0;
}
