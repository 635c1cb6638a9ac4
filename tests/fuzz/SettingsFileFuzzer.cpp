// The settings file: any text as settings.json. Loading never throws, every
// reader answers, and the secret token never reaches the log.
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Log.h"
#include "services/ServiceSettings.h"

namespace {

struct Loaded {
    std::optional<std::string> token;
    std::vector<std::string> log;
};

Loaded Load(std::string_view text) {
    tw::ServiceSettings settings;
    settings.LoadFromText(text, "settings.json");
    for (size_t i = 0; i < tw::kSettingCount; ++i) {
        const auto key = tw::Setting(i);
        (void)settings.Get(key);
        (void)settings.GetList(key);
        (void)settings.Require(key, "fuzzed feature");
        (void)settings.SourceOf(key);
    }
    Loaded out;
    if (auto t = settings.Get(tw::Setting::BackendToken)) out.token = std::string(*t);
    out.log = tw::Log::Drain();
    return out;
}

bool LogHas(const std::vector<std::string>& log, const std::string& what) {
    for (const auto& line : log)
        if (line.find(what) != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::fuzz::CaptureLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Loaded first = Load(text);
    for (const auto& line : first.log)
        if (tw::fuzz::SpansLines(line)) tw::fuzz::Finding("a log line spans more than one line");
    // A token can equal words of a fixed message by chance ("s not set (setting"):
    // only a token that follows its value into the log is a leak. So load the
    // text again with the token's value swapped for a canary of the same length.
    if (!first.token || first.token->size() < 4 || !LogHas(first.log, *first.token)) return 0;
    const std::string& token = *first.token;
    std::string canary(token.size(), '~');
    canary.front() = '#';
    std::string swapped = text;
    for (size_t at = swapped.find(token); at != std::string::npos; at = swapped.find(token, at + canary.size()))
        swapped.replace(at, token.size(), canary);
    const Loaded second = Load(swapped);
    if (second.token == canary && LogHas(second.log, canary))
        tw::fuzz::Finding("the backend token reached the log: " + canary);
    return 0;
}
