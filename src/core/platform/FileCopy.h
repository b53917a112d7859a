#pragma once

#include <string>

// Copies a file byte for byte in blocks of 512 bytes. Answers 0 when the whole file was copied,
// 1 when the source cannot be opened, the target cannot be created, or a read or write falls
// short. A target that is the source itself is left alone (answer 1): truncating it first would
// destroy the file.
int CopyFileBytes(const std::string& source, const std::string& target);
