#include "app/DriverCommands.h"

std::map<std::string, DriverHandler>& DriverCommands::Map() {
    static std::map<std::string, DriverHandler> m;
    return m;
}

void DriverCommands::Register(const std::string& name, DriverHandler handler) { Map()[name] = std::move(handler); }

const DriverHandler* DriverCommands::Find(const std::string& name) {
    auto& m = Map();
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second;
}

std::string DriverCommands::String(const nlohmann::json& req, const char* field) {
    auto it = req.find(field);
    if (it == req.end()) throw DriverError(std::string("missing field \"") + field + "\"");
    if (!it->is_string()) throw DriverError(std::string("field \"") + field + "\" must be a text");
    return it->get<std::string>();
}

double DriverCommands::Number(const nlohmann::json& req, const char* field) {
    auto it = req.find(field);
    if (it == req.end()) throw DriverError(std::string("missing field \"") + field + "\"");
    if (!it->is_number()) throw DriverError(std::string("field \"") + field + "\" must be a number");
    return it->get<double>();
}

double DriverCommands::NumberOr(const nlohmann::json& req, const char* field, double def) {
    auto it = req.find(field);
    if (it == req.end()) return def;
    if (!it->is_number()) throw DriverError(std::string("field \"") + field + "\" must be a number");
    return it->get<double>();
}
