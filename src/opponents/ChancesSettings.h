#pragma once
#include <string>

// Whether the seat panels show win chances and seat 0 gets the hint button. The
// stored "WIN_CHANCES" (1 on, 0 off) is the player's choice from the settings panel;
// until it is made, chances are on in the free modes and off in the global modes,
// where coins are at stake.
struct ChancesSettings {
    static constexpr const char* kKey = "WIN_CHANCES";
    static bool Enabled(bool globalMode);
    static void Toggle();
    static std::string SwitchText();  // "On" / "Off" for the settings panel

    // Set once at start-up: simulation runs estimate nothing; headless runs keep the
    // playouts on one worker thread; a window run uses every core but one.
    static inline bool runAllowsPlayouts = true;
    static inline int workerThreads = 0;  // 0: every core but one
};
