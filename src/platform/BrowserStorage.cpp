/*
 * Empty desktop versions of both calls; they keep no state.
 */
#include "platform/BrowserStorage.h"

namespace tw {

void BrowserStorage::Mount(const std::string&) {}
void BrowserStorage::Persist() {}

}  // namespace tw
