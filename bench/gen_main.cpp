#include "Generator.h"

#include <cstdio>
#include <cstdlib>

// zendrel-gen: the benchmark data as files (more kinds join as their writers exist).
int main(int argc, char* argv[])
{
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "usage: zendrel-gen db OUT [LINKS]\n");
    return 2;
}
