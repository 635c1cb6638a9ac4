/*
 * Fills the options from three sources, later ones winning: the values o already holds,
 * environment variables, then the command line. Options with a value are looked up in a table from
 * name to setter; a setter stores the value straight into its field, numbers after a range check.
 * The hash strength and the database address are checked after the loop. A false return comes with
 * an error, and fields set before it stay changed.
 */
#include "ServerOptions.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace tws {

// The names and defaults are plain text here, so a change to the table in ParseServerOptions or to
// a default must be repeated by hand.
std::string ServerUsage() {
    return R"(usage: tumblewick-server [options]

The account server of Tumblewick: registration, log-in, coins, counters,
referral bonus, leaderboard, published app version and cloud score records.

  --host ADDR            address to listen on (default 127.0.0.1; 0.0.0.0 for all)
  --port N               port to listen on (default 8080; 0 picks a free one)
  --port-file PATH       write the bound port here once listening
  --db SPEC              sqlite:PATH (default sqlite:server.sqlite3) or
                         postgresql://user@host:port/dbname (any libpq address)
  --threads N            event loops (default: one per core)
  --hash-threads N       password hashing workers (default: one per core)
  --secret-file PATH     key that signs access tokens; created when missing
                         (default: beside the SQLite file, or a fresh key per run)
  --token-ttl SECONDS    lifetime of an access token (default 2592000, 30 days)
  --listing-token TOKEN  the fixed token that may list all accounts (getAll)
  --admin-token TOKEN    the token that may publish an app version (setapkVersion)
  --cloud-secret TEXT    secret of the cloud score records (?auth=); unset: off
  --referral-bonus N     coins credited to the owner of a referral code (default 100)
  --start-coins N        balance of a new account (default 1000)
  --login-limit N        log-in attempts per address within the window (default 10)
  --login-window SECONDS (default 60)
  --max-body BYTES       largest request body accepted (default 16384)
  --hash-strength S      interactive (default), moderate, or min (tests only)
  --apk-version TEXT     publish this version at start when none is published yet
  --seed-accounts N      add N test accounts (bench1@test .. benchN@test,
                         password "password") before serving
  --web DIR              also serve the files of DIR (the browser build, e.g.
                         build-web/site) at every path outside /api/
  --parent-pid PID       stop when that process has ended
  --quiet                no start-up line
  --help                 this text

The secrets can come from the environment instead: TUMBLEWICK_SERVER_LISTING_TOKEN,
TUMBLEWICK_SERVER_ADMIN_TOKEN, TUMBLEWICK_SERVER_CLOUD_SECRET.
)";
}

// A true return with exitNow set means help was asked for: the later arguments and the final
// checks were skipped, so o is not ready to run a server.
bool ParseServerOptions(int argc, char** argv, ServerOptions& o, std::string& error, bool& exitNow,
                        std::string& help) {
    exitNow = false;
    auto env = [](const char* name, std::string& into) {
        // An empty variable counts as unset and leaves the field alone.
        if (const char* v = std::getenv(name); v && *v) into = v;
    };
    env("TUMBLEWICK_SERVER_LISTING_TOKEN", o.listingToken);
    env("TUMBLEWICK_SERVER_ADMIN_TOKEN", o.adminToken);
    env("TUMBLEWICK_SERVER_CLOUD_SECRET", o.cloudSecret);

    auto toInt = [&](const std::string& name, const std::string& v, int64_t lo, int64_t hi, int64_t& out) {
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old error would
        // look like a new one.
        errno = 0;
        const long long n = std::strtoll(v.c_str(), &end, 10);
        // Empty text would otherwise parse as 0, and *end catches leftovers such as the x in 80x.
        // For --port, 70000 parses but exceeds 65535 and is refused.
        if (v.empty() || *end || errno || n < lo || n > hi) {
            error = name + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
            return false;
        }
        out = n;
        return true;
    };
    using Setter = std::function<bool(const std::string& name, const std::string& value)>;
    auto intOpt = [&](auto& field, int64_t lo, int64_t hi) -> Setter {
        // lo and hi are copied because they end with the intOpt call; field and toInt outlive the
        // setter and stay references.
        return [&, lo, hi](const std::string& name, const std::string& v) {
            int64_t n = 0;
            if (!toInt(name, v, lo, hi, n)) return false;
            field = static_cast<std::remove_reference_t<decltype(field)>>(n);
            return true;
        };
    };
    auto textOpt = [&](std::string& field) -> Setter {
        return [&field](const std::string&, const std::string& v) {
            field = v;
            return true;
        };
    };
    // A repeated option runs its setter again, so the last one wins.
    const std::map<std::string, Setter> withValue = {
        {"--host", textOpt(o.host)},
        {"--port", intOpt(o.port, 0, 65535)},
        {"--port-file", textOpt(o.portFile)},
        {"--db", textOpt(o.db)},
        {"--threads", intOpt(o.threads, 0, 1024)},
        {"--hash-threads", intOpt(o.hashThreads, 0, 1024)},
        {"--secret-file", textOpt(o.secretFile)},
        {"--token-ttl", intOpt(o.tokenTtlSeconds, 1, int64_t(10) * 365 * 24 * 3600)},
        {"--listing-token", textOpt(o.listingToken)},
        {"--admin-token", textOpt(o.adminToken)},
        {"--cloud-secret", textOpt(o.cloudSecret)},
        {"--referral-bonus", intOpt(o.referralBonus, 0, 1000000000)},
        {"--start-coins", intOpt(o.startCoins, 0, 2147483647)},
        {"--login-limit", intOpt(o.loginLimit, 1, 1000000000)},
        {"--login-window", intOpt(o.loginWindowSeconds, 1, 86400)},
        {"--max-body", intOpt(o.maxBodyBytes, 64, 64 * 1024 * 1024)},
        {"--hash-strength", textOpt(o.hashStrength)},
        {"--apk-version", textOpt(o.apkVersion)},
        {"--seed-accounts", intOpt(o.seedAccounts, 0, 10000000)},
        {"--web", textOpt(o.webDir)},
        {"--parent-pid", intOpt(o.parentPid, 0, 1 << 30)},
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            help = ServerUsage();
            exitNow = true;
            return true;
        }
        // This option takes no value: --quiet=1 fails the test and ends as an unknown option.
        if (a == "--quiet") {
            o.quiet = true;
            continue;
        }
        std::string value;
        bool haveValue = false;
        // Splits at the first = only: --db=sqlite:a=b gives --db and sqlite:a=b. An empty value
        // after = still counts as given, so --host= clears the host while --port= is refused.
        if (auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            haveValue = true;
        }
        auto it = withValue.find(a);
        if (it == withValue.end()) {
            error = "unknown option " + a + " (see --help)";
            return false;
        }
        if (!haveValue) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            // The next argument is taken as it stands, even one that starts with dashes.
            value = argv[++i];
        }
        if (!it->second(a, value)) return false;
    }
    // PasswordHasher takes an unknown strength for interactive without complaint, so a misspelling
    // has to be caught here.
    if (o.hashStrength != "interactive" && o.hashStrength != "moderate" && o.hashStrength != "min") {
        error = "--hash-strength takes interactive, moderate or min";
        return false;
    }
    // rfind from position 0 matches just a prefix. The check runs after the loop, so it also
    // covers a value that o held on entry.
    if (o.db.rfind("sqlite:", 0) != 0 && o.db.rfind("postgresql://", 0) != 0 && o.db.rfind("postgres://", 0) != 0) {
        error = "--db takes sqlite:PATH or postgresql://...";
        return false;
    }
    return true;
}

}  // namespace tws
