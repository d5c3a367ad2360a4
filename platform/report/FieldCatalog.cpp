/*
 * Builds, on first use, the fixed list of field groups offered to the designer: header fields of
 * tb_khb, line fields of tb_mxb, and the page number and page count. Each table group is made by
 * fields(), which turns column and caption pairs into entries holding a caption and a bracketed
 * reference.
 */
#include "FieldCatalog.h"

namespace report {

namespace {

// Keeps the given order. The table tb_khb and the column khmc give the reference "[tb_khb.khmc]";
// captions are decoded as UTF-8.
QList<FieldEntry> fields(const QString& table, const QList<std::pair<const char*, const char*>>& columns) {
    QList<FieldEntry> out;
    for (const auto& [column, caption] : columns)
        out.append({QString::fromUtf8(caption), QStringLiteral("[%1.%2]").arg(table, QLatin1String(column))});
    return out;
}

} // namespace

const QList<FieldGroup>& fieldCatalog() {
    // A function-local static is built once on the first call, and every caller gets a reference
    // to the same list.
    static const QList<FieldGroup> catalog = {
        {QStringLiteral("单据抬头"),
         fields("tb_khb",
                {{"gsmc", "公司名称"}, {"gsdh", "公司电话"}, {"gsdz", "公司地址"},     {"djh", "单据号"},
                 {"drq", "日期"},      {"khmc", "客户名称"}, {"khdh", "客户电话"},     {"khdz", "客户地址"},
                 {"jsr", "收银员"},    {"ywy", "业务员"},    {"sgdh", "排队号"},       {"zbh", "桌号"},
                 {"zsl", "合计数量"},  {"zje", "合计金额"},  {"jedx", "合计金额大写"}, {"zkhje", "折后金额"},
                 {"skje", "实收金额"}, {"zlje", "找零"},     {"skfs", "付款方式"},     {"zjs", "明细行数"},
                 {"bzsm", "备注"},     {"zdjh", "分页单号"}, {"khbh", "客户编号"},     {"lxr", "联系人"},
                 {"lxdh", "联系电话"}, {"czy", "制表人"},    {"ddbh", "对账单号"}})},
        {QStringLiteral("明细"),
         fields("tb_mxb", {{"ixh", "序号"},       {"spmc", "商品名称"}, {"spzjh", "商品编码"},
                           {"xhgg", "型号规格"},  {"dw", "单位"},       {"sl", "数量"},
                           {"dj", "单价"},        {"je", "金额"},       {"zhdj", "折后单价"},
                           {"zkhje", "折后金额"}, {"bz", "行备注"},     {"djh", "单据号"},
                           {"khmc", "客户名称"},  {"drq", "日期"},      {"strdrq", "对账日期/摘要"},
                           {"ddbh", "对账单号"},  {"ddsl", "对账数量"}, {"ddje", "销售金额"},
                           {"yfkje", "已收金额"}, {"qkje", "欠款余额"}, {"bzsm", "对账备注"}})},
        {QStringLiteral("页码"),
         {{QStringLiteral("页码"), QStringLiteral("[PAGE#]")},
          {QStringLiteral("总页数"), QStringLiteral("[PAGES#]")}}},
    };
    return catalog;
}

} // namespace report
