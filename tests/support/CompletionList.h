// A file chosen in a file dialog as a clerk types it: the name's last key opens the dialog's completion
// list, and Enter, which the list hands on to the name box, chooses the file with the list still open.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

// Types `name` (a path, or a name in `folder`) into the dialog's name box and presses Enter there. False
// when the completion list never opened.
inline bool chooseInCompletionList(QFileDialog* dialog, const QString& folder, const QString& name) {
    dialog->setDirectory(folder);
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!box)
        return false;
    box->setText(name.chopped(1));
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, name.right(1), Qt::NoModifier);
    const bool listOpen = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 10000);
    QTest::keyClick(box, Qt::Key_Return);
    return listOpen;
}
