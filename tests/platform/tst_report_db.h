// Print buffer rows for the report tests, written the way the printing operations write them.
#pragma once

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

inline void execOrFail(QSqlQuery& q) {
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
}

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
        q.bindValue(":zjs", lines);
        execOrFail(q);
    }
    q.prepare("update tb_khb set tp=:tp where zdjh='B001_1'");
    q.bindValue(":tp", samplePictureJpeg());
    execOrFail(q);
    db.commit();
}

// A statement of `lines` rows under one page id, the way the statement print fills the buffers.
inline void writeStatementBuffers(QSqlDatabase db, int lines) {
    QSqlQuery q(db);
    q.exec("delete from tb_khb");
    q.exec("delete from tb_mxb");
    db.transaction();
    q.prepare(
        "insert into tb_mxb(strdrq,ddbh,khbh,khmc,spmc,xhgg,dw,ddsl,dj,ddje,drq,bzsm,zdjh,ixh,yfkje,qkje) "
        "values(:strdrq,:ddbh,'K01','李四',:spmc,:xhgg,'箱',:ddsl,:dj,:ddje,'2024-06-01',:bzsm,'D01_1',:ixh,"
        ":yfkje,:qkje)");
    for (int i = 1; i <= lines; ++i) {
        q.bindValue(":strdrq", i == 1 ? QStringLiteral("上期结余")
                                      : QStringLiteral("2024-05-%1").arg(i % 28 + 1, 2, 10, QChar('0')));
        q.bindValue(":ddbh", i == 1 ? QString("") : QStringLiteral("D%1").arg(i, 3, 10, QChar('0')));
        q.bindValue(":spmc", i == 1 ? QString("") : QStringLiteral("货品%1").arg(i));
        q.bindValue(":xhgg", QStringLiteral("C%1").arg(i));
        q.bindValue(":ddsl", i == 1 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(3.0));
        q.bindValue(":dj", i == 1 ? QString("") : QStringLiteral("10.00"));
        q.bindValue(":ddje", i == 1 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(30.0));
        q.bindValue(":bzsm", "");
        q.bindValue(":ixh", i);
        q.bindValue(":yfkje", 10.0);
        q.bindValue(":qkje", 123.456 + i);
        execOrFail(q);
    }
    q.prepare(
        "insert into "
        "tb_khb(ddbh,khbh,khmc,khdz,pyzjh,lxr,lxdh,ywy,ddsl,ddje,drq,czy,bzsm,htbh,ddzt,zdjh,jedx,"
        "gsmc,gsdh,gsdz) values('D002','K01','李四','','','赵六','13900000000','',0,0,'2024-06-01','管理员',"
        "'账期：2024-05-01 到 2024-05-31','','','D01_1','','测试商贸公司','010-12345678','北京市海淀区')");
    execOrFail(q);
    db.commit();
}
