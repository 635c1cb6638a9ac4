// tumblewick-server: the account server of Tumblewick.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "AccountStore.h"
#include "ReferenceServer.h"
#include "ServerOptions.h"

// Exits with 2 for bad options, 1 when the server cannot start, and 0 after printing help or an
// orderly stop.
int main(int argc, char** argv) {
    tws::ServerOptions options;
    std::string error, help;
    bool exitNow = false;
    if (!tws::ParseServerOptions(argc, argv, options, error, exitNow, help)) {
        std::fprintf(stderr, "tumblewick-server: %s\n", error.c_str());
        return 2;
    }
    if (exitNow) {
        std::fputs(help.c_str(), stdout);
        return 0;
    }

    // Signals are taken by this thread alone; the loops never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    // Must come before Start, since new threads inherit the mask; sigtimedwait also needs these
    // signals blocked.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then returns an error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    tws::ReferenceServer server(options);
    if (!server.Start(error)) {
        std::fprintf(stderr, "tumblewick-server: %s\n", error.c_str());
        return 1;
    }
    if (!options.quiet)
        std::fprintf(stderr, "tumblewick-server: serving http://%s:%d with %s\n", options.host.c_str(), server.port(),
                     server.store().Describe().c_str());

    for (;;) {
        // The one-second limit makes the loop look at the parent regularly even when no signal
        // comes.
        timespec wait{1, 0};
        const int sig = sigtimedwait(&stopSignals, nullptr, &wait);
        if (sig > 0) break;
        // An orphaned process gets a new parent, so a changed id means the old one ended; 0 or
        // less turns this off.
        if (options.parentPid > 0 && getppid() != options.parentPid) break;  // the game has gone
    }
    server.Stop();
    if (!options.quiet) std::fprintf(stderr, "tumblewick-server: stopped\n");
    return 0;
}
