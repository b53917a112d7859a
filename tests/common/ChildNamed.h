#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The child widget of a dialog (or any object) with this objectName and type. A test that asks
// for one that is missing or of another type ends at once with the name, since every later step
// would work on nothing.
template <typename T> T& ChildNamed(const QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no child \"%s\" of the type asked for", qPrintable(parent.objectName()),
               name);
    return *found;
}
