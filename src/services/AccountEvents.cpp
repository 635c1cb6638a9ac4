/*
 * Defines the static event listeners, empty at first, so unheard events do nothing.
 */
#include "services/AccountEvents.h"

namespace tw {

std::function<void(int64_t, int64_t)> AccountEvents::walletChanged;
std::function<void()> AccountEvents::matchEnded;
std::function<void()> AccountEvents::wheelSpun;

}  // namespace tw
