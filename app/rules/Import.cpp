#include "app/rules/Import.h"

#include "app/rules/DataMod.h"
#include "app/rules/HzSpell.h"
#include "app/rules/RuleQuery.h"
#include "platform/data/AppError.h"
#include "platform/data/Convert.h"
#include "platform/data/Dialect.h"
#include "platform/data/Money.h"
#include "platform/data/PinyinKey.h"
#include "platform/data/TextLimit.h"
#include "platform/sheet/XlsReader.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// A number written with thousands separators ("1,234.50") loses them; other text stays as it is.
QString withoutGrouping(const QString& text) {
    if (!text.contains(QLatin1Char(',')))
        return text; // most prices: no pattern to match
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    return grouped.match(text).hasMatch() ? QString(text).remove(QLatin1Char(',')) : text;
}

// A price that is not a number counts as 0; one beyond the money bound refuses the sheet.
double priceOf(const QString& text, int sheetRow) {
    double price = 0;
    try {
        price = Convert::toFloat(withoutGrouping(text));
    } catch (const ConversionError&) {
        return 0;
    }
    if (std::fabs(price) > MaxAmount)
        throw ImportRowError(sheetRow, AmountBoundMessage(text));
    return RoundAmount(price, PriceDecimals);
}

bool allEmpty(const QStringList& cells) {
    return std::all_of(cells.cbegin(), cells.cend(), [](const QString& cell) { return cell.isEmpty(); });
}

using GoodsKey = std::pair<QString, QString>; // name, spec

// The names and specs the goods table holds, read inside the import's transaction once other desks
// can no longer write the table: a row's delete is run only where it may find a row to replace.
QSet<GoodsKey> storedGoodsKeys(const TDemoDM& dm) {
    LockTable(dm, QStringLiteral("x_spmcb"));
    Query stored = RuleQuery(
        dm, QStringLiteral("select spmc, xhgg from x_spmcb where spmc is not null and xhgg is not null"));
    stored.open();
    QSet<GoodsKey> keys;
    for (stored.first(); !stored.eof(); stored.next())
        keys.insert({stored.text(QStringLiteral("spmc")), stored.text(QStringLiteral("xhgg"))});
    stored.close();
    return keys;
}

} // namespace

QList<GoodsRow> ReadGoodsRows(const XlsReader& sheet, SkippedRows* skipped) {
    if (skipped) {
        *skipped = SkippedRows();
        skipped->keyName = QStringLiteral("商品名称");
    }
    QList<GoodsRow> rows;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QStringList cells{sheet.cell(r, 0), sheet.cell(r, 1), sheet.cell(r, 2), sheet.cell(r, 3)};
        if (allEmpty(cells))
            continue;
        if (cells[0].isEmpty()) {
            CountSkipped(skipped, sheet, r, 0, &SkippedRows::emptyKey);
            continue;
        }
        rows << GoodsRow{r + 1, cells[0], cells[1], cells[2], priceOf(cells[3], r + 1)};
    }
    return rows;
}

void ImportGoods(TDemoDM& dm, const QList<GoodsRow>& rows, const ImportProgress& progress) {
    ImportStatement remove(dm, QStringLiteral("delete from x_spmcb where spmc= :spmc and xhgg= :xhgg "));
    ImportStatement insert(dm, QStringLiteral("insert into x_spmcb(spmc,xhgg,dw,dj,pyzjh,spxh_key) "
                                              "values(:spmc,:xhgg,:dw,:dj,:pyzjh,:spxh_key)"));
    const Dialect::Kind kind = RuleDialect(dm);
    std::optional<QSet<GoodsKey>> present; // read with the first row, inside the transaction
    WriteImportRows(dm, rows, progress, [&](const GoodsRow& row) {
        CheckTextLengths({{QStringLiteral("商品名称"), row.name},
                          {QStringLiteral("规格"), row.spec},
                          {QStringLiteral("单位"), row.unit}});
        if (!present)
            present = storedGoodsKeys(dm);
        // A row of the same name and spec, stored or earlier in the sheet, is replaced.
        if (!present->contains({row.name, row.spec}))
            present->insert({row.name, row.spec});
        else
            remove.bind(QStringLiteral("spmc"), row.name).bind(QStringLiteral("xhgg"), row.spec).exec();
        insert.bind(QStringLiteral("spmc"), row.name)
            .bind(QStringLiteral("xhgg"), row.spec)
            .bind(QStringLiteral("dw"), row.unit)
            .bind(QStringLiteral("dj"), row.price)
            .bind(QStringLiteral("pyzjh"), GetPinyinInitials(row.name))
            .bind(QStringLiteral("spxh_key"), pinyinSortKey({row.name, row.spec}, kind))
            .exec();
    });
    dm.qsp.setSql(QStringLiteral("select * from x_spmcb order by iid "));
    dm.qsp.open();
    dm.qcx.close();
}

SheetImport GoodsSheetImport(TDemoDM& dm) {
    return KeepRows<GoodsRow>(&ReadGoodsRows,
                              [&dm](const QList<GoodsRow>& rows, const ImportProgress& progress) {
                                  ImportGoods(dm, rows, progress);
                              });
}
