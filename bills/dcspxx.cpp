/*
 * Sets up the shared picker for goods from qdcsp. The window has a fixed size and shows row
 * numbers, name, unit, price and code columns. Searches go through SearchGoods, and every other
 * behaviour uses the PickerSetup defaults.
 */
#include "bills/dcspxx.h"

#include "app/rules/DataMod.h"
#include "bills/rules/Lookups.h"

namespace {

PickerSetup goodsPicker(TDemoDM& dm) {
    PickerSetup s;
    s.caption = QStringLiteral("商品信息");
    s.size = QSize(753, 578);
    s.searchLabel = QStringLiteral("输入商品编号或名称");
    s.dataSet = &dm.qdcsp;
    s.columns = {GridColumn::rowNumbers(70),
                 {QStringLiteral("商品名称"), QStringLiteral("spmc"), 260},
                 {QStringLiteral("单位"), QStringLiteral("dw"), 70},
                 {QStringLiteral("单价"), QStringLiteral("dj"), 121},
                 {QStringLiteral("商品编号/助记符"), QStringLiteral("pyzjh"), 167}};
    // The lambda holds dm by reference, so the data module has to outlive the dialog.
    s.search = [&dm](const QString& text) { SearchGoods(dm, text); };
    return s;
}

} // namespace

TFormdcspxx::TFormdcspxx(TDemoDM& dm, QWidget* parent) : PickerDialog(goodsPicker(dm), parent) {
    setObjectName(QStringLiteral("Formdcspxx"));
}
