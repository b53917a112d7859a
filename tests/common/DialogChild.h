#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

// The widget of a dialog the tests drive, found by its object name. A missing widget ends the
// test program at once with its name: the test could not go on without it.
template <typename T> T& Child(const QObject& parent, const char* name)
{
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("%s has no %s named \"%s\"", qPrintable(parent.objectName()),
               T::staticMetaObject.className(), name);
    return *child;
}
