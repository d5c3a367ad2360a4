// A modal dialog blocks the test where it opens: the test says beforehand what the clerk does in it.
#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

// Acts on the next modal dialog of type Dialog as soon as it shows; the flag tells whether it did. The
// poll belongs to `owner` (the test object); stopDialogPolls ends the ones still waiting.
template <class Dialog> std::shared_ptr<bool> onDialog(QObject* owner, std::function<void(Dialog*)> act) {
    auto seen = std::make_shared<bool>(false);
    auto* poll = new QTimer(owner);
    poll->setObjectName(QStringLiteral("dialogPoll"));
    QObject::connect(poll, &QTimer::timeout, owner, [poll, act, seen] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            *seen = true;
            act(dialog);
        }
    });
    poll->start(5);
    return seen;
}

// Ends the polls of `owner` whose dialog never showed, so they cannot act in the next test.
inline void stopDialogPolls(QObject* owner) {
    const QList<QTimer*> polls =
        owner->findChildren<QTimer*>(QStringLiteral("dialogPoll"), Qt::FindDirectChildrenOnly);
    qDeleteAll(polls);
}
