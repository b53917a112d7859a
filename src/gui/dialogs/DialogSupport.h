#pragma once

#include <QDialog>

// The fixed dialog border of the program's dialogs: a fixed client size, no resizing, no help
// button in the title bar.
inline void SetFixedDialogBorder(QDialog& dialog, int width, int height)
{
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog.setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    dialog.setFixedSize(width, height);
    dialog.setSizeGripEnabled(false);
}

#include <QByteArray>
#include <QVariant>

#include <string>

// List entries keep the bytes of the text they show, so a name read from a file in another
// encoding is found again exactly.
inline QVariant ItemBytes(const std::string& bytes)
{
    return QByteArray::fromStdString(bytes);
}

inline std::string BytesOfItem(const QVariant& data)
{
    return data.toByteArray().toStdString();
}
