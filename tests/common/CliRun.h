#pragma once

#include "cli/Cli.h"

#include <QStringList>

#include <sstream>
#include <string>

namespace TestSupport {

// One run of zendrel-cli's commands, as the program runs them, with what it wrote.
struct CliOutcome
{
    int status = -1;
    std::string out;
    std::string err;
};

inline CliOutcome RunCli(const QStringList& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    CliOutcome outcome;
    outcome.status = Cli::Run(arguments, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

} // namespace TestSupport
