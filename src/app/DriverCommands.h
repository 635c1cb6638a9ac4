#pragma once
#include <functional>
#include <map>
#include <stdexcept>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class App;

// Commands of the headless driver, by name. A handler returns the answer's
// fields; throwing DriverError answers {"ok":false,"error":...} and the session
// goes on. Areas register their own commands next to their code with
// TW_DRIVER_COMMAND.
struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using DriverHandler = std::function<nlohmann::json(const nlohmann::json& request, App& app)>;

class DriverCommands {
public:
    static void Register(const std::string& name, DriverHandler handler);
    static const DriverHandler* Find(const std::string& name);

    // Field readers that throw DriverError with a clear text.
    static std::string String(const nlohmann::json& req, const char* field);
    // A finite number (any range).
    static double Number(const nlohmann::json& req, const char* field);
    static double NumberOr(const nlohmann::json& req, const char* field, double def);
    // A finite number within [lo, hi].
    static double NumberIn(const nlohmann::json& req, const char* field, double lo, double hi);
    static double NumberInOr(const nlohmann::json& req, const char* field, double def, double lo, double hi);
    // A whole number within [lo, hi]; a number with a fraction, or one out of
    // range, is refused rather than cut.
    static int64_t Int(const nlohmann::json& req, const char* field, int64_t lo, int64_t hi);
    static int64_t IntOr(const nlohmann::json& req, const char* field, int64_t def, int64_t lo, int64_t hi);
    // The same for a value already in hand (an array element); `what` names it.
    static int64_t IntValue(const nlohmann::json& value, const std::string& what, int64_t lo, int64_t hi);

    // How deeply a command line may nest arrays and objects.
    static constexpr int kMaxDepth = 32;
    // True when `line` nests deeper than kMaxDepth (counted before parsing, so
    // nothing recursive ever sees a deeper value).
    static bool TooDeep(std::string_view line);

private:
    static std::map<std::string, DriverHandler>& Map();
};

struct DriverCommandRegistrar {
    DriverCommandRegistrar(const char* name, DriverHandler h) { DriverCommands::Register(name, std::move(h)); }
};

#define TW_DRIVER_CONCAT_INNER(a, b) a##b
#define TW_DRIVER_CONCAT(a, b) TW_DRIVER_CONCAT_INNER(a, b)
#define TW_DRIVER_COMMAND(name, ...) \
    static ::DriverCommandRegistrar TW_DRIVER_CONCAT(tw_driver_command_, __LINE__)(name, __VA_ARGS__)
