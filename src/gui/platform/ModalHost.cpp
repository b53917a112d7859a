#include "gui/platform/ModalHost.h"

#include "gui/platform/QtModalHost.h"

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

void ModalHost::Install(ModalHost* host)
{
    installed = host;
}
