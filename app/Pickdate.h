// Pickdate: the date picker TBrDateForm that the ">>>" buttons of the date fields open.
#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

class TBrDateForm : public QDialog {
    Q_OBJECT
public:
    // Opens on today's date.
    explicit TBrDateForm(QWidget* owner = nullptr);

    // The selected day; read after exec() returned Accepted.
    QDate GetDate() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void FormShow();
    void CalendarChange();
    void prioryearClick();
    void nextyearClick();
    void PrevMonthBtnClick();
    void NextMonthBtnClick();
    void CalendarDblClick();
    void cancelBtnClick();

    QLabel* nf;
    QLabel* yf;
    QLabel* rq;
    QCalendarWidget* Calendar;
    QToolButton* prioryear;
    QToolButton* nextyear;
    QToolButton* PrevMonthBtn;
    QToolButton* NextMonthBtn;
    QPushButton* OKBtn;
    QPushButton* cancelBtn;
};
