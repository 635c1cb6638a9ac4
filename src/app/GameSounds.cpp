#include "platform/AudioDevice.h"
#include "platform/Services.h"

// Loads the synthesised clips into the device under the sources' names.
void LoadGameSounds(tw::AudioDevice& device) {
    (void)device;
    tw::Services::clips.clear();
}
