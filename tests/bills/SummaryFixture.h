// Saved bills for the summary and analysis tests: headers and lines written straight into the tables.
#pragma once

#include "BillsFixture.h"
#include "platform/data/Query.h"

// Values bound per header; the phone, cashier, received 100, change 1, table and remark are fixed
// in the insert itself.
struct HeaderRow {
    QString djh, khmc, khzjh, drq, skfs, sgdh;
    double zsl, zje, zkhje;
};

// Values bound per line; the unit, the goods code, both prices (1) and the time are fixed in the
// insert itself.
struct LineRow {
    QString djh, khmc, drq, spmc, xhgg;
    double sl, je, zkhje;
};

class SummaryFixture : public BillsFixture {
public:
    // Prepares the statement once and runs it for each header in list order; an empty list inserts
    // nothing.
    static void addHeaders(const QList<HeaderRow>& headers) {
        Query q(TDemoDM::democnn);
        q.setSql(QStringLiteral(
            "insert into x_djhzb(djh,khmc,khzjh,khdh,drq,jsr,skfs,sgdh,zsl,zje,zkhje,ssje,zlje,"
            "zbh,bzsm) values(:djh,:khmc,:khzjh,'13800',:drq,'收银甲',:skfs,:sgdh,:zsl,:zje,"
            ":zkhje,100,1,'8号','加急')"));
        // Every named placeholder is bound again before each exec, so no value from the previous
        // row is left in place.
        for (const HeaderRow& h : headers) {
            q.bind(QStringLiteral("djh"), h.djh);
            q.bind(QStringLiteral("khmc"), h.khmc);
            q.bind(QStringLiteral("khzjh"), h.khzjh);
            q.bind(QStringLiteral("drq"), h.drq);
            q.bind(QStringLiteral("skfs"), h.skfs);
            q.bind(QStringLiteral("sgdh"), h.sgdh);
            q.bind(QStringLiteral("zsl"), h.zsl);
            q.bind(QStringLiteral("zje"), h.zje);
            q.bind(QStringLiteral("zkhje"), h.zkhje);
            q.exec();
        }
    }

    // Works like addHeaders, on the line table.
    static void addLines(const QList<LineRow>& lines) {
        Query q(TDemoDM::democnn);
        q.setSql(QStringLiteral(
            "insert into x_djmxb(djh,khmc,khdh,drq,jsr,spmc,spzjh,xhgg,dw,dj,sl,je,zhdj,zkhje,"
            "zbh,sj) values(:djh,:khmc,'13800',:drq,'收银甲',:spmc,'SP01',:xhgg,'瓶',1,:sl,:je,"
            "1,:zkhje,'8号','2024-05-07 09:30:15')"));
        for (const LineRow& l : lines) {
            q.bind(QStringLiteral("djh"), l.djh);
            q.bind(QStringLiteral("khmc"), l.khmc);
            q.bind(QStringLiteral("drq"), l.drq);
            q.bind(QStringLiteral("spmc"), l.spmc);
            q.bind(QStringLiteral("xhgg"), l.xhgg);
            q.bind(QStringLiteral("sl"), l.sl);
            q.bind(QStringLiteral("je"), l.je);
            q.bind(QStringLiteral("zkhje"), l.zkhje);
            q.exec();
        }
    }

    // Seven bills around the first week of May; the lines of two of them disagree with their headers.
    static void addSampleBills() {
        // Dates run from 2024-04-30 to 2024-05-08, a day on each side of the first week. The names
        // include the prefix pair 张三/张三丰 and the characters _ and %, which are wildcards in SQL
        // LIKE. The 2024-05-08 bill has an empty payment way.
        addHeaders({{"20240501000001", "张三", "zs", "2024-05-01", "现金", "001", 2, 20, 18},
                    {"20240507000001", "李四", "ls", "2024-05-07", "微信", "007", 1, 10.5, 10.5},
                    {"20240507000002", "王五", "ww", "2024-05-07", "现金", "002", 3, 30, 27},
                    {"20240508000001", "张三丰", "zsf", "2024-05-08", "", "003", 1, 5, 5},
                    {"20240430000001", "A_1", "a_1", "2024-04-30", "现金", "004", 1, 1, 1},
                    {"20240506000001", "AB1", "ab1", "2024-05-06", "现金", "005", 1, 2, 2},
                    {"20240506000002", "9%折", "9%z", "2024-05-06", "微信", "006", 1, 3, 3}});
        // Only 20240501000001 (two lines, je 10 + 10) and 20240507000001 (one line) get lines. The
        // other five headers have none.
        addLines({{"20240501000001", "张三", "2024-05-01", "可乐", "500ml", 1, 10, 9},
                  {"20240501000001", "张三", "2024-05-01", "啤酒", "", 1, 10, 9},
                  {"20240507000001", "李四", "2024-05-07", "可乐", "2L", 1, 10.5, 10.5}});
    }
};
