// The settings file: any text as settings.json. Loading never throws, every
// reader answers, and the secret token never reaches the log.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/Log.h"
#include "services/ServiceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool init = [] {
        tw::Log::SetCapture(true);
        return true;
    }();
    (void)init;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tw::ServiceSettings settings;
    settings.LoadFromText(text, "settings.json");
    for (size_t i = 0; i < tw::kSettingCount; ++i) {
        const auto key = tw::Setting(i);
        (void)settings.Get(key);
        (void)settings.GetList(key);
        (void)settings.Require(key, "fuzzed feature");
        (void)settings.SourceOf(key);
    }
    const auto token = settings.Get(tw::Setting::BackendToken);
    for (const auto& line : tw::Log::Drain()) {
        // Short tokens can match ordinary words by chance; a real one is long.
        if (token && token->size() >= 12 && line.find(*token) != std::string::npos)
            tw::fuzz::Finding("the backend token reached the log: " + line);
        if (tw::fuzz::SpansLines(line)) tw::fuzz::Finding("a log line spans more than one line");
    }
    return 0;
}
