# Flags every target of the project carries: the language level, warnings and sanitizers.
add_library(zendrel_options INTERFACE)
target_compile_features(zendrel_options INTERFACE cxx_std_20)
target_compile_options(zendrel_options INTERFACE -Wall -Wextra -Wpedantic)
# make build and make test turn warnings into errors.
option(ZENDREL_WERROR "Treat warnings as errors" OFF)
if(ZENDREL_WERROR)
    target_compile_options(zendrel_options INTERFACE -Werror)
endif()
target_compile_definitions(zendrel_options INTERFACE
    QT_NO_KEYWORDS
    QT_DISABLE_DEPRECATED_BEFORE=0x060000)

if(ZENDREL_SANITIZE)
    target_compile_options(zendrel_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(zendrel_options INTERFACE -fsanitize=address,undefined)
endif()

# The fuzz build: every library instrumented for libFuzzer; the fuzz programs add its main.
if(ZENDREL_FUZZ)
    target_compile_options(zendrel_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=all)
    target_link_options(zendrel_options INTERFACE -fsanitize=address,undefined)
endif()
