// Tumblewick: the game in a window, the headless driver, and the simulator.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/App.h"

int RunSimulateCommand(int argc, char** argv);  // app/SimulateCommand.cpp

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: tumblewick [--data-dir DIR] [--seed N] [--screen WxH] [--log-stderr]\n"
                 "       tumblewick --headless [--data-dir DIR] [--seed N] [--screen WxH] [--log-stderr]\n"
                 "       tumblewick simulate --board ludo|isto5|isto7 --players 2|3|4 --matches N [--seed S]\n"
                 "                  [--engine core|scene] [--threads N] [--json]\n");
}

bool ParseScreen(const char* s, int& w, int& h) { return std::sscanf(s, "%dx%d", &w, &h) == 2 && w > 0 && h > 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "simulate") == 0) return RunSimulateCommand(argc - 1, argv + 1);

    AppOptions opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs %s\n", a.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--headless") opt.headless = true;
        else if (a == "--data-dir") opt.dataDir = value("a directory");
        else if (a == "--seed") { opt.seed = std::strtoull(value("a number"), nullptr, 10); opt.haveSeed = true; }
        else if (a == "--screen") {
            if (!ParseScreen(value("WIDTHxHEIGHT"), opt.screenWidth, opt.screenHeight)) {
                std::fprintf(stderr, "--screen takes WIDTHxHEIGHT, for example 1080x1920\n");
                return 2;
            }
        } else if (a == "--log-stderr") opt.logStderr = true;
        else if (a == "--help" || a == "-h") { Usage(); return 0; }
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            Usage();
            return 2;
        }
    }

    if (!opt.headless) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr,
                         "No display is available (%s).\n"
                         "Run the game headless instead:  build/tumblewick --headless\n"
                         "(it reads one JSON command per line; try {\"cmd\":\"screenshot\",\"path\":\"menu.png\"})\n",
                         SDL_GetError());
            return 3;
        }
        // Sound starts with the sound device (App::SetUpAudio): a sound system kept up
        // with no device behind it keeps probing for cards.
    }

    App app(opt);
    if (!app.Init()) return 1;
    const int rc = opt.headless ? app.RunHeadless(std::cin, std::cout) : app.RunWindow();
    if (!opt.headless) SDL_Quit();
    return rc;
}
