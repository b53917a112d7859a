/*
 * Copies in two steps: Make reads the source whole before Keep replaces the target, and a failure
 * in either gives 1.
 */
#include "core/platform/FileCopy.h"

#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"

int CopyFileBytes(const std::string& source, const std::string& target)
{
    if (LineFile::Exists(Paths::ToQt(target)) &&
        Paths::Canonical(source) == Paths::Canonical(target))
        return 1;
    LineFile::PendingCopy copy;
    if (!copy.Make(Paths::ToQt(source), Paths::ToQt(target), LineFile::PendingCopy::Copy::Bytes))
        return 1;
    return copy.Keep() ? 0 : 1;
}
