/*
 * Fuzz program that aborts when FuzzChecks::RemoteXbel reports a failed check.
 */
#include "FuzzMain.h"

ZENDREL_FUZZ_TARGET(RemoteXbel)
