// The Graph API reply decoder: the first byte picks the status and whether
// the reply says it is a picture, the rest is the body. Decoding never
// throws, gives a picture, an object or an error text, and never lets the
// player's token into the error text.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "online/facebook/DeviceLoginFacebook.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::CaptureLog();
    if (size == 0) return 0;
    static const std::string kToken = "fuzz-player-token-0123456789";
    const uint8_t pick = data[0];
    tw::HttpResponse r;
    static const long kStatus[] = {200, 200, 400, 401, 500, 0, 302, 404};
    r.status = kStatus[pick & 7];
    r.bytes.assign(data + 1, data + size);
    r.text.assign(r.bytes.begin(), r.bytes.end());
    if (pick & 8) r.headers.emplace_back("Content-Type", "image/png");
    else r.headers.emplace_back("Content-Type", "application/json");
    if (r.status >= 400 || r.status == 0) r.error = "transfer failed for " + kToken;
    const fb::GraphResult g = fb::DeviceLoginFacebook::DecodeGraphReply(r, {kToken});
    if (g.Error.find(kToken) != std::string::npos) tw::fuzz::Finding("the token reached an error text");
    if (g.Error.empty() && !g.Texture && !g.ResultDictionary.is_object())
        tw::fuzz::Finding("a reply without error that is neither a picture nor an object");
    tw::Log::Drain();
    return 0;
}
