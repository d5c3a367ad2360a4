// Print buffer rows for the report tests, written the way the printing operations write them.
#pragma once

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Stops the whole test run with the driver's error text when a statement fails, so a half-filled
// buffer never reaches a comparison; the opening deletes do not go through it.
inline void execOrFail(QSqlQuery& q) {
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

// Draws a 120x120 white image with two 40x40 black squares, at (10,10) and (70,70), and encodes it
// as JPEG in memory for the tb_khb.tp picture column.
inline QByteArray samplePictureJpeg() {
    QImage img(120, 120, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(10, 10, 40, 40, Qt::black);
    p.fillRect(70, 70, 40, 40, Qt::black);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return bytes;
}

// A bill numbered B001 with `lines` lines, linesPerGroup to a page group, the picture in the first header
// row; goods names carry the line number ("商品1" ...), so tests can find each line in the output.
inline void writeBillBuffers(QSqlDatabase db, int lines, int linesPerGroup, const QString& longName = {}) {
    QSqlQuery q(db);
    // Both buffer tables are emptied first, so rows from an earlier call never mix with this bill;
    // the inserts after them share one transaction.
    q.exec("delete from tb_khb");
    q.exec("delete from tb_mxb");
    db.transaction();
    q.prepare(
        "insert into tb_mxb(djh,khmc,khzjh,khdh,khdz,drq,jsr,spmc,spzjh,xhgg,dw,dj,sl,je,jedx,bz,zdjh,zkhje,"
        "skfs,ixh,zhdj) values(:djh,:khmc,'',:khdh,:khdz,:drq,:jsr,:spmc,:spzjh,'',:dw,:dj,:sl,:je,:jedx,'',"
        ":zdjh,:zkhje,:skfs,:ixh,:zhdj)");
    for (int i = 1; i <= lines; ++i) {
        q.bindValue(":djh", "B001");
        q.bindValue(":khmc", "张三");
        q.bindValue(":khdh", "13800000000");
        q.bindValue(":khdz", "北京路1号");
        q.bindValue(":drq", "2024-05-06");
        q.bindValue(":jsr", "王五");
        q.bindValue(":spmc", i == 1 && !longName.isEmpty() ? longName : QStringLiteral("商品%1").arg(i));
        q.bindValue(":spzjh", QStringLiteral("SP%1").arg(i));
        q.bindValue(":dw", "个");
        q.bindValue(":dj", "12.50");
        q.bindValue(":sl", "2");
        q.bindValue(":je", "25.00");
        q.bindValue(":jedx", "贰拾伍元整");
        q.bindValue(":zdjh", QStringLiteral("B001_%1").arg((i - 1) / linesPerGroup + 1));
        q.bindValue(":zkhje", "25.00");
        q.bindValue(":skfs", "现金");
        q.bindValue(":ixh", i);
        q.bindValue(":zhdj", "12.50");
        execOrFail(q);
    }
    q.prepare(
        "insert into tb_khb(khmc,khdh,khdz,gsmc,jsr,drq,djh,gsdh,gsdz,jedx,zdjh,zje,zsl,ywy,sgdh,zkhje,skje,"
        "zlje,skfs,zjs,bzsm,zbh) "
        "values('客户名称:张三','客户电话:13800000000','北京路1号','测试商贸公司','王五',"
        "'2024-05-06 10:20:30','B001','010-12345678','北京市海淀区','叁佰元整',:zdjh,'300.00','24','',"
        "'A08','280.00','300.00','20.00','现金',:zjs,'备注:少放辣','桌号:8')");
    for (int g = 1; g <= (lines + linesPerGroup - 1) / linesPerGroup; ++g) {
        q.bindValue(":zdjh", QStringLiteral("B001_%1").arg(g));
        // zjs carries the bill's total line count, the same in every group's header.
        q.bindValue(":zjs", lines);
        execOrFail(q);
    }
    q.prepare("update tb_khb set tp=:tp where zdjh='B001_1'");
    q.bindValue(":tp", samplePictureJpeg());
    execOrFail(q);
    db.commit();
}

// A shop bill as a shop prints it: nine lines with units and fractional quantities, a long goods name,
// a 26-character company address and a 60-character remark, split linesPerGroup to a page group.
struct ShopBill {
    // The default of 220 keeps all nine lines in the first group; a smaller value splits them over
    // more headers.
    int linesPerGroup = 220;
    QString customer = QStringLiteral("张三"); // empty for a walk-in sale
    QByteArray picture;                        // tb_khb.tp of the first group
    QString address = QStringLiteral("广东省深圳市南山区科技园南区高新南七道创维大厦十八室");
    // where the goods go: empty for a walk-in sale
    QString customerAddress = QStringLiteral("深圳市福田区华强北路1002号赛格广场东座23楼2308室（前台代收）");
    // Written with a fixed prefix into bzsm; an empty remark leaves bzsm a null string.
    QString remark =
        QStringLiteral("请在下午三点前送到店里后门，联系王师傅，电话一三八零零零零零零零零，辣椒单独打包，"
                       "不要放香菜，米饭多放一份，餐具四套谢谢");
};

inline void writeShopBill(QSqlDatabase db, const ShopBill& bill) {
    struct Line {
        const char* name;
        const char* unit;
        const char* quantity;
        const char* price;
        const char* amount;
    };
    // The header's fixed totals agree with these lines: the amounts add up to 460.20, the
    // quantities to 28.75, and zjs is the line count 9.
    const Line lines[] = {{"五常大米（袋装十公斤，东北原产地直供特级）", "袋", "1", "128.00", "128.00"},
                          {"五花肉", "斤", "2.5", "16.80", "42.00"},
                          {"鸡蛋", "斤", "3", "6.50", "19.50"},
                          {"生抽酱油", "瓶", "2", "12.90", "25.80"},
                          {"大白菜", "斤", "4.25", "1.20", "5.10"},
                          {"可口可乐 330ml", "罐", "12", "2.50", "30.00"},
                          {"金龙鱼花生油5L", "桶", "1", "89.90", "89.90"},
                          {"卫生纸", "提", "1", "29.90", "29.90"},
                          {"户外折叠椅", "把", "2", "45.00", "90.00"}};
    QSqlQuery q(db);
    q.exec("delete from tb_khb");
    q.exec("delete from tb_mxb");
    db.transaction();
    // The statement names :je and :dj twice, so each line's amount also fills zkhje and its price
    // zhdj; the other customer fields are literals.
    q.prepare(
        "insert into tb_mxb(djh,khmc,khzjh,khdh,khdz,drq,jsr,spmc,spzjh,xhgg,dw,dj,sl,je,jedx,bz,zdjh,zkhje,"
        "skfs,ixh,zhdj) values('XS20240506001',:khmc,'','13800000000','北京路1号','2024-05-06','王五',:spmc,"
        "'','',:dw,:dj,:sl,:je,'',"
        "'',:zdjh,:je,'现金',:ixh,:dj)");
    const int count = int(std::size(lines));
    for (int i = 0; i < count; ++i) {
        q.bindValue(":khmc", bill.customer);
        q.bindValue(":spmc", QString::fromUtf8(lines[i].name));
        q.bindValue(":dw", QString::fromUtf8(lines[i].unit));
        q.bindValue(":dj", lines[i].price);
        q.bindValue(":sl", lines[i].quantity);
        q.bindValue(":je", lines[i].amount);
        q.bindValue(":zdjh", QStringLiteral("XS20240506001_%1").arg(i / bill.linesPerGroup + 1));
        q.bindValue(":ixh", i + 1);
        execOrFail(q);
    }
    q.prepare(
        "insert into tb_khb(khmc,khdh,khdz,gsmc,jsr,drq,djh,gsdh,gsdz,jedx,zdjh,zje,zsl,ywy,sgdh,zkhje,skje,"
        "zlje,skfs,zjs,bzsm,zbh) values(:khmc,:khdh,:khdz,'便民生活超市（科技园店）','王五',"
        "'2024-05-06 10:20:30','XS20240506001','0755-86001234',:gsdz,'肆佰陆拾元零贰角',:zdjh,'460.20',"
        "'28.75','','A08','450.00','500.00','50.00','现金',9,:bzsm,:zbh)");
    // Rounded up as in writeBillBuffers: (9 + 219) / 220 = 1 by default, (9 + 3) / 4 = 3 with 4
    // per group.
    for (int g = 1; g <= (count + bill.linesPerGroup - 1) / bill.linesPerGroup; ++g) {
        // For a walk-in sale (empty customer) the customer name, phone and table number are bound
        // as null strings instead of labelled values.
        q.bindValue(":khmc", bill.customer.isEmpty() ? QString() : "客户名称:" + bill.customer);
        q.bindValue(":khdh", bill.customer.isEmpty() ? QString() : QStringLiteral("客户电话:13800000000"));
        q.bindValue(":khdz", bill.customerAddress);
        q.bindValue(":gsdz", bill.address);
        q.bindValue(":zdjh", QStringLiteral("XS20240506001_%1").arg(g));
        q.bindValue(":bzsm", bill.remark.isEmpty() ? QString() : "备注:" + bill.remark);
        q.bindValue(":zbh", bill.customer.isEmpty() ? QString() : QStringLiteral("桌号:8"));
        execOrFail(q);
    }
    if (!bill.picture.isEmpty()) {
        q.prepare("update tb_khb set tp=:tp where zdjh='XS20240506001_1'");
        q.bindValue(":tp", bill.picture);
        execOrFail(q);
    }
    db.commit();
}

// A statement of `lines` rows under one page id, the way the statement print fills the buffers.
inline void writeStatementBuffers(QSqlDatabase db, int lines, const QString& remark = {}) {
    QSqlQuery q(db);
    q.exec("delete from tb_khb");
    q.exec("delete from tb_mxb");
    db.transaction();
    // Every row goes under the single page id D01_1, matched by the one header row written below.
    q.prepare(
        "insert into tb_mxb(strdrq,ddbh,khbh,khmc,spmc,xhgg,dw,ddsl,dj,ddje,drq,bzsm,zdjh,ixh,yfkje,qkje) "
        "values(:strdrq,:ddbh,'K01','李四',:spmc,:xhgg,'箱',:ddsl,:dj,:ddje,'2024-06-01',:bzsm,'D01_1',:ixh,"
        ":yfkje,:qkje)");
    for (int i = 1; i <= lines; ++i) {
        // Row 1 is the carried-over balance: a label in place of the date, no order number or
        // goods, null quantity and amount. Later rows take the day i % 28 + 1, zero-padded to two
        // digits, so row 2 gives 03 and row 28 gives 01.
        q.bindValue(":strdrq", i == 1 ? QStringLiteral("上期结余")
                                      : QStringLiteral("2024-05-%1").arg(i % 28 + 1, 2, 10, QChar('0')));
        // Order numbers are D plus three digits, row 20 giving D020.
        q.bindValue(":ddbh", i == 1 ? QString("") : QStringLiteral("D%1").arg(i, 3, 10, QChar('0')));
        q.bindValue(":spmc", i == 1 ? QString("") : QStringLiteral("货品%1").arg(i));
        q.bindValue(":xhgg", QStringLiteral("C%1").arg(i));
        // A QVariant of type double with no value binds SQL NULL rather than 0.
        q.bindValue(":ddsl", i == 1 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(3.0));
        q.bindValue(":dj", i == 1 ? QString("") : QStringLiteral("10.00"));
        q.bindValue(":ddje", i == 1 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(30.0));
        q.bindValue(":bzsm", i == 2 ? remark : QString());
        q.bindValue(":ixh", i);
        q.bindValue(":yfkje", 10.0);
        q.bindValue(":qkje", 123.456 + i);
        execOrFail(q);
    }
    q.prepare(
        "insert into "
        "tb_khb(ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,ddsl,ddje,drq,czy,bzsm,htbh,ddzt,zdjh,jedx,"
        "gsmc,gsdh,gsdz) values('D002','K01','李四','','','赵六','13900000000','',0,0,'2024-06-01','管理员',"
        "'账期：2024-05-01 到 2024-05-31','','','D01_1','','测试商贸公司','010-12345678',"
        "'广东省深圳市南山区科技园南区高新南七道创维大厦十八室')");
    execOrFail(q);
    db.commit();
}
