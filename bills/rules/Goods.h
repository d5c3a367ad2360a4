// Goods: the goods master table x_spmcb, its grid query qsp and the writes of the goods box.
#pragma once

#include <QString>
#include <QVariant>

class TDemoDM;

struct GoodsEntry {
    QString name;  // spmc
    QString code;  // pyzjh
    QString unit;  // dw
    QString price; // dj as typed; empty counts as 0
    QString model; // xhgg: empty on the goods box, the stored text in the edit dialog
};

// The message that refuses goods without a name.
inline const QString GoodsNameRequired = QStringLiteral("名称不能为空！");

// Opens qsp on every goods row, by name and model.
void OpenGoods(TDemoDM& dm);
// Opens qsp on the goods whose name or code begins with the text (literally).
void OpenGoodsSearch(TDemoDM& dm, const QString& text);

// The price text as a number; empty is 0. Throws ConversionError for anything but a finite number.
double GoodsPrice(const QString& text);

// Saves the goods box's row: the row of that name and code without a model (if any) is replaced by
// a new one; rows of other models stay. The price is converted before anything is written, and the
// replacement is one transaction. Returns the refusal to show, empty when saved.
QString SaveGoods(TDemoDM& dm, const GoodsEntry& entry);
// Writes the values over the row, its model included. Returns the refusal to show, empty when written.
QString UpdateGoods(TDemoDM& dm, const QVariant& iid, const GoodsEntry& entry);
void DeleteGoods(TDemoDM& dm, const QVariant& iid);
