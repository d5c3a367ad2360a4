/*
 * A fixed-size modal date picker. It shows a calendar opened on today, labels for the selected
 * year, month and day, and four step buttons that move the selection by a year or a month. Every
 * change of selection, from the calendar or from a step, passes through selectionChanged to
 * CalendarChange, which refreshes the labels. On show the dialog centres itself on its screen,
 * focuses the calendar and fills the labels once. OK, Enter or a double click on a day accepts the
 * dialog, and the caller then reads GetDate.
 */
#include "app/Pickdate.h"

#include "platform/data/Convert.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Widgets.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* speedButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = named<QToolButton>(parent, name);
    b->setText(caption);
    // NoFocus keeps the calendar focused while stepping, so arrow keys and Enter still act on the
    // days.
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
}

} // namespace

TBrDateForm::TBrDateForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      nf(named<QLabel>(this, QStringLiteral("nf"))), yf(named<QLabel>(this, QStringLiteral("yf"))),
      rq(named<QLabel>(this, QStringLiteral("rq"))),
      Calendar(named<QCalendarWidget>(this, QStringLiteral("Calendar"))),
      prioryear(speedButton(this, QStringLiteral("prioryear"), QStringLiteral("上年&P"))),
      nextyear(speedButton(this, QStringLiteral("nextyear"), QStringLiteral("下年&N"))),
      PrevMonthBtn(speedButton(this, QStringLiteral("PrevMonthBtn"), QStringLiteral("上月&S"))),
      NextMonthBtn(speedButton(this, QStringLiteral("NextMonthBtn"), QStringLiteral("下月&X"))),
      OKBtn(named<QPushButton>(this, QStringLiteral("OKBtn"), QStringLiteral("确定&Y"))),
      cancelBtn(named<QPushButton>(this, QStringLiteral("cancelBtn"), QStringLiteral("关闭&C "))) {
    setObjectName(QStringLiteral("BrDateForm"));
    setWindowTitle(QStringLiteral("选择日期"));

    // The Chinese locale sets the month and day names, and the week starts on Sunday.
    Calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setSelectedDate(Convert::today());

    OKBtn->setDefault(true);
    cancelBtn->setAutoDefault(false);

    auto* labels = new QHBoxLayout;
    labels->addWidget(nf);
    labels->addWidget(new QLabel(QStringLiteral("年"), this));
    labels->addWidget(yf);
    labels->addWidget(new QLabel(QStringLiteral("月"), this));
    labels->addWidget(rq);
    labels->addWidget(new QLabel(QStringLiteral("日"), this));
    labels->addStretch();

    auto* steps = new QVBoxLayout;
    for (QToolButton* b : {prioryear, nextyear, PrevMonthBtn, NextMonthBtn})
        steps->addWidget(b);
    steps->addStretch();

    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(OKBtn);
    closing->addWidget(cancelBtn);

    auto* grid = new QGridLayout(this);
    grid->addLayout(labels, 0, 0);
    grid->addWidget(Calendar, 1, 0);
    grid->addLayout(steps, 1, 1);
    grid->addLayout(closing, 2, 0, 1, 2);
    // SetFixedSize fixes the dialog at its layout's size hint, so it cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The connection is made after the constructor's setSelectedDate, so the labels stay empty
    // until showEvent fills them.
    connectGuarded(Calendar, &QCalendarWidget::selectionChanged, this, &TBrDateForm::CalendarChange);
    // The calendar reports Enter and a double click on the chosen day alike.
    connectGuarded(Calendar, &QCalendarWidget::activated, this, &TBrDateForm::CalendarDblClick);
    connectGuarded(prioryear, &QToolButton::clicked, this, &TBrDateForm::prioryearClick);
    connectGuarded(nextyear, &QToolButton::clicked, this, &TBrDateForm::nextyearClick);
    connectGuarded(PrevMonthBtn, &QToolButton::clicked, this, &TBrDateForm::PrevMonthBtnClick);
    connectGuarded(NextMonthBtn, &QToolButton::clicked, this, &TBrDateForm::NextMonthBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connectGuarded(cancelBtn, &QPushButton::clicked, this, &TBrDateForm::cancelBtnClick);
}

QDate TBrDateForm::GetDate() const {
    return Calendar->selectedDate();
}

void TBrDateForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // If screen() is null the dialog keeps its default position. Otherwise the subtraction puts
    // the dialog's centre on the available area's centre. For example, a 1920x1040 area (centre
    // 959,519) and a 300x260 dialog (rect centre 149,129) give a top-left corner of 810,390.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
    // Fills the labels for the date set in the constructor, since that change came before the
    // selectionChanged connection.
    FormActivate();
}

void TBrDateForm::FormActivate() {
    CalendarChange();
}

void TBrDateForm::FormShow() {
    Calendar->setFocus();
}

void TBrDateForm::CalendarChange() {
    const QDate d = Calendar->selectedDate();
    // setNum writes plain numbers with no leading zero, so month 3 shows as "3".
    nf->setNum(d.year());
    yf->setNum(d.month());
    rq->setNum(d.day());
}

// A year step from 29 February into a year without it lands on 28 February.
void TBrDateForm::prioryearClick() {
    Calendar->setSelectedDate(GetDate().addYears(-1));
}

void TBrDateForm::nextyearClick() {
    Calendar->setSelectedDate(GetDate().addYears(1));
}

// The day stays, cut to the last day of a shorter month.
void TBrDateForm::PrevMonthBtnClick() {
    Calendar->setSelectedDate(GetDate().addMonths(-1));
}

void TBrDateForm::NextMonthBtnClick() {
    Calendar->setSelectedDate(GetDate().addMonths(1));
}

void TBrDateForm::CalendarDblClick() {
    // Clicking OK sends a day activation through the same accept path as the button.
    OKBtn->click();
}

void TBrDateForm::cancelBtnClick() {
    // Rejecting leaves the calendar's selection as it is, but a caller of exec sees Rejected and
    // should not read GetDate.
    reject();
}
