#pragma once
#include <functional>
#include <memory>
#include <string>

namespace tw {

class Engine;

// The game's desktop window: opens it with a renderer for the engine, and turns
// the system's events (pointer, text, back key, resize, close) into engine input.
class Window {
public:
    // Opens a resizable window of width x height and hands its renderer to the
    // engine; null (with the reason in `error`) when no window can open.
    static std::unique_ptr<Window> Open(Engine& engine, int width, int height, std::string* error);
    ~Window();

    // Delivers every pending event to the engine; a close asks the engine to quit.
    // With a positive `waitSeconds`, first waits that long for an event to come.
    void PumpEvents(double waitSeconds = 0);
    // Seconds between two refreshes of the display the window is on.
    double RefreshPeriod() const;
    // Gives the window a new size in window units (a browser page that was resized).
    void Resize(int width, int height);

    // A sound output device was added (true) or the open one removed (false).
    std::function<void(bool added)> onAudioDevice;

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tw
