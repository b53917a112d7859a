#pragma once

#include <string>

// Copies a file byte for byte into a new file beside the target, which then replaces whatever is
// at the target (a symbolic link there is replaced, never written through). Answers 0 when the
// whole file was copied, 1 when the source cannot be read or the copy cannot be written (the
// target then stays as it was). A target that is the source itself is left alone (answer 1).
int CopyFileBytes(const std::string& source, const std::string& target);
