list(APPEND ZENDREL_CLI_SOURCES
    cli/Cli.cpp)
