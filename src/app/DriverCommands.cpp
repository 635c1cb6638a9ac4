/*
 * Keeps the table of driver commands by name and gives their handlers strict readers for request
 * fields. Handlers are registered under a name and looked up by it when a line is handled. The
 * readers return a checked value or throw a DriverError that names the field and what it must be,
 * so a handler can use the result directly. The nesting check works on the raw text of a line,
 * without building any JSON.
 */
#include "app/DriverCommands.h"

#include <cmath>
#include <cstdio>

// The map is created on the first call, so it is ready even for a registration that runs during
// the static initialisation of another source file.
std::map<std::string, DriverHandler>& DriverCommands::Map() {
    static std::map<std::string, DriverHandler> m;
    return m;
}

// Registering a name again replaces its earlier handler.
void DriverCommands::Register(const std::string& name, DriverHandler handler) { Map()[name] = std::move(handler); }

// Null for an unknown name. The pointer leads into the map and stays valid when more commands are
// added, since std::map does not move its elements.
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

namespace {

std::string Quoted(const char* field) { return std::string("field \"") + field + "\""; }

// Shortest text that reads back as the same double ("1e+300", "0.5").
std::string NumberText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

double FiniteNumber(const nlohmann::json& v, const std::string& what) {
    if (!v.is_number()) throw DriverError(what + " must be a number");
    const double d = v.get<double>();
    // NaN must stop here: it compares false with both bounds in NumberIn and would pass the range
    // check.
    if (!std::isfinite(d)) throw DriverError(what + " must be a finite number");
    return d;
}

}  // namespace

double DriverCommands::Number(const nlohmann::json& req, const char* field) {
    auto it = req.find(field);
    if (it == req.end()) throw DriverError(std::string("missing field \"") + field + "\"");
    return FiniteNumber(*it, Quoted(field));
}

double DriverCommands::NumberOr(const nlohmann::json& req, const char* field, double def) {
    return req.contains(field) ? Number(req, field) : def;
}

double DriverCommands::NumberIn(const nlohmann::json& req, const char* field, double lo, double hi) {
    const double d = Number(req, field);
    if (d < lo || d > hi)
        throw DriverError(Quoted(field) + " must be from " + NumberText(lo) + " to " + NumberText(hi) + ", got " +
                          NumberText(d));
    return d;
}

// The default is returned without a range check; a field that is present but wrong still throws.
double DriverCommands::NumberInOr(const nlohmann::json& req, const char* field, double def, double lo, double hi) {
    return req.contains(field) ? NumberIn(req, field, lo, hi) : def;
}

int64_t DriverCommands::IntValue(const nlohmann::json& v, const std::string& what, int64_t lo, int64_t hi) {
    const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    // Must come before the is_number_integer branch, which is true for unsigned values too. There
    // 18446744073709551615 would be read as -1 and could pass a range that allows negatives.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        // The signs of the bounds are tested before they are cast, because a negative bound would
        // turn into a huge unsigned number.
        if (hi >= 0 && u <= uint64_t(hi) && (lo <= 0 || u >= uint64_t(lo))) return int64_t(u);
        throw DriverError(what + " must be a whole number from " + range + ", got " + std::to_string(u));
    }
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i >= lo && i <= hi) return i;
        throw DriverError(what + " must be a whole number from " + range + ", got " + std::to_string(i));
    }
    if (v.is_number_float()) {
        // 3.0 is a whole number; 2.5, 1e300 and the like are refused, never cut.
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && d >= double(lo) && d <= double(hi)) return int64_t(d);
        throw DriverError(what + " must be a whole number from " + range + ", got " + NumberText(d));
    }
    throw DriverError(what + " must be a whole number from " + range);
}

int64_t DriverCommands::Int(const nlohmann::json& req, const char* field, int64_t lo, int64_t hi) {
    auto it = req.find(field);
    if (it == req.end()) throw DriverError(std::string("missing field \"") + field + "\"");
    return IntValue(*it, Quoted(field), lo, hi);
}

int64_t DriverCommands::IntOr(const nlohmann::json& req, const char* field, int64_t def, int64_t lo, int64_t hi) {
    return req.contains(field) ? Int(req, field, lo, hi) : def;
}

bool DriverCommands::TooDeep(std::string_view line) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : line) {
        if (inString) {
            // The character after a backslash is skipped, so the quote in \" does not end the
            // string and brackets behind it are still not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Exactly kMaxDepth open brackets are accepted; the next one ends the scan at once.
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
