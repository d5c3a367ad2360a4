/*
 * Makes the two named date edits and lays them out after their labels 日期从 and 到; the caller gets
 * both edits back.
 */
#include "platform/ui/Widgets.h"

#include <QBoxLayout>

DateRange addDateRange(QBoxLayout* layout, QWidget* parent, const QString& fromName, const QString& toName) {
    DateRange r{namedEdit(parent, fromName), namedEdit(parent, toName)};
    layout->addWidget(new QLabel(QStringLiteral("日期从"), parent));
    layout->addWidget(r.from);
    layout->addWidget(new QLabel(QStringLiteral("到"), parent));
    layout->addWidget(r.to);
    return r;
}
