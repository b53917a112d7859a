/*
 * Fuzz program that aborts when FuzzChecks::Places reports a failed check.
 */
#include "FuzzMain.h"

ZENDREL_FUZZ_TARGET(Places)
