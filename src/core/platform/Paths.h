#pragma once

#include <QString>

#include <string>

// Paths are texts like every other field (UTF-8 bytes here); these join and convert them.
namespace Paths {

// The folder, the platform's separator and the name; no separator is doubled.
std::string Join(const std::string& folder, const std::string& name);
QString ToQt(const std::string& path);
std::string FromQt(const QString& path);
std::string CurrentDir();

} // namespace Paths
