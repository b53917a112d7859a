#pragma once

#include <QPalette>

// A dark palette of the kind desktop themes give (the colours of Breeze Dark), for trying the
// program's look on a dark desktop where none is installed: zendrel with ZENDREL_PALETTE=dark in
// its environment uses it, in the Fusion style.
QPalette DarkPalette();
