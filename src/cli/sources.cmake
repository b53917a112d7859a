list(APPEND ZENDREL_CLI_SOURCES
    cli/Cli.cpp
    cli/CliDatabase.cpp
    cli/ConvertCommand.cpp
    cli/ExportCommand.cpp
    cli/ImportCommands.cpp
    cli/ListCommand.cpp)
