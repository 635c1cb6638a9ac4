#pragma once
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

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
    static double Number(const nlohmann::json& req, const char* field);
    static double NumberOr(const nlohmann::json& req, const char* field, double def);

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
