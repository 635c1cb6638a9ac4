#include <cstdio>

// `tumblewick simulate`: whole matches played by the computer on every seat.
int RunSimulateCommand(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "simulate is not available in this build\n");
    return 2;
}
