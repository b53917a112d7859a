/*
 * Keeps the one host that modal requests go to, falling back to Qt's, and holds the shared URL and
 * clipboard helpers.
 */
#include "gui/platform/ModalHost.h"

#include "gui/platform/QtModalHost.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
ModalHost* installed = nullptr;
}

ModalHost& ModalHost::Current()
{
    if (installed)
        return *installed;
    static QtModalHost real;
    return real;
}

bool ModalHost::OpenUrlOrSay(QWidget* owner, const QUrl& url, const QString& failure,
                             const QString& caption)
{
    if (OpenUrl(url))
        return true;
    Inform(owner, failure, caption);
    return false;
}

void ModalHost::SetClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void ModalHost::Install(ModalHost* host)
{
    // Only the pointer is kept, so the caller owns the host.
    installed = host;
}
