// Session: what this run of the program knows about its operator and the rows its windows keep selected.
// The main window owns one and hands it to the panels and dialogs that need it; a test builds its own.
#pragma once

#include <QString>
#include <QStringList>

struct Session {
    // Set by the login.
    bool loginOk = false;
    QString userId;
    QString userName;
    QStringList rights; // one per entry (the main window's Memo2 shows them)

    // The grid row a panel finds again after reopening its dataset.
    int selectedRowId = 0;
    QString selectedStaffId;

    // The time of day of the bill being entered, taken when a new bill starts and after each save.
    QString billTimeText;
    // The bill's report shows its print dialog: on at start, F6 turns it on, the direct print off.
    bool showPrintDialog = true;
};
