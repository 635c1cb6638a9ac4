// Tumblewick: the game in a window, the headless driver, and the simulator.
#include <SDL.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    const CommandLine cl = CommandLine::Parse(argc, argv, std::cout, std::cerr);
    if (cl.what == CommandLine::What::Exit) return cl.exitCode;
    if (cl.what == CommandLine::What::Simulate) return RunSimulation(cl.simulate);

    const AppOptions& opt = cl.game;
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

    int rc = 0;
    {
        App app(opt);
        if (app.Init()) {
            rc = opt.headless ? app.RunHeadless(std::cin, std::cout) : app.RunWindow();
        } else if (app.AnotherCopyRunning()) {
            // Not a failure: the game the player wants is already open.
            const std::string message = app.AnotherCopyMessage();
            std::fprintf(stderr, "%s\n", message.c_str());
            if (!opt.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Tumblewick", message.c_str(), nullptr);
            rc = 0;
        } else {
            rc = 1;
        }
    }
    if (!opt.headless) SDL_Quit();
    return rc;
}
