// Tests reach a window's controls by their object names; the windows keep them private.
#pragma once

#include <QObject>
#include <QString>

// The one child of root named name, of type T. None or several end the test program with the reason: the
// test then names a nearer root.
template <class T> T* control(const QObject* root, const QString& name) {
    const QList<T*> found = root->findChildren<T*>(name);
    if (found.size() != 1)
        qFatal("%d controls named %s of the asked type under %s", int(found.size()), qPrintable(name),
               qPrintable(root->objectName()));
    return found.first();
}
