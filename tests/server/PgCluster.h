#pragma once
// A private, throwaway PostgreSQL cluster for tests: initdb and pg_ctl in a
// temporary directory, listening on a free loopback port only, stopped and
// removed at the end. PostgreSQL refuses to run as root, so under root the
// cluster belongs to the unprivileged "nobody" account.
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace server_test {

class PgCluster {
public:
    // The one cluster of this test run, started on first use; null when
    // PostgreSQL is not installed or will not start (the reason is kept).
    static PgCluster* Shared() {
        static PgCluster* cluster = [] {
            auto* c = new PgCluster();
            if (!c->Start()) {
                whyNot() = c->reason_;
                delete c;
                return static_cast<PgCluster*>(nullptr);
            }
            std::atexit([] { delete Shared(); });
            return c;
        }();
        return cluster;
    }
    static std::string& whyNot() {
        static std::string s;
        return s;
    }

    ~PgCluster() { Stop(); }

    // A fresh, empty database; its libpq address.
    std::string NewDatabase() {
        static std::atomic<int> n{0};
        const std::string name = "tw_" + std::to_string(getpid()) + "_" + std::to_string(++n);
        PGconn* c = PQconnectdb(Address("postgres").c_str());
        PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
        PQclear(r);
        PQfinish(c);
        return Address(name);
    }

    std::string Address(const std::string& db) const {
        return "postgresql://" + user_ + "@127.0.0.1:" + std::to_string(port_) + "/" + db;
    }

private:
    static std::string Bin(const std::string& tool) {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
            const fs::path p = e.path() / "bin" / tool;
            if (fs::exists(p)) return p.string();
        }
        return {};
    }

    static int FreePort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(fd);
        return ntohs(a.sin_port);
    }

    // Runs a command as the cluster's owner; true when it exits 0.
    bool Run(const std::string& command) const {
        std::string full = command;
        if (asNobody_) full = "runuser -u nobody -- sh -c '" + command + "'";
        return std::system((full + " >>" + dir_ + "/setup.log 2>&1").c_str()) == 0;
    }

    bool Start() {
        const std::string initdb = Bin("initdb"), pgctl = Bin("pg_ctl");
        if (initdb.empty() || pgctl.empty()) {
            reason_ = "PostgreSQL is not installed (no initdb under /usr/lib/postgresql)";
            return false;
        }
        std::random_device rd;
        dir_ = (std::filesystem::temp_directory_path() / ("tw-pg-" + std::to_string(rd()))).string();
        std::filesystem::create_directories(dir_);
        asNobody_ = geteuid() == 0;
        user_ = "postgres";
        if (asNobody_) {
            passwd* pw = getpwnam("nobody");
            if (!pw) {
                reason_ = "running as root and there is no unprivileged account to own the cluster";
                return false;
            }
            if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
                reason_ = "cannot hand the cluster directory to nobody";
                return false;
            }
        }
        port_ = FreePort();
        if (!Run(initdb + " -D " + dir_ + "/data -U " + user_ + " --auth=trust -E UTF8 --no-sync")) {
            reason_ = "initdb failed (see " + dir_ + "/setup.log)";
            return false;
        }
        const std::string opts = "-c listen_addresses=127.0.0.1 -c port=" + std::to_string(port_) +
                                 " -c unix_socket_directories=" + dir_ + " -c fsync=off -c max_connections=200";
        if (!Run(pgctl + " -D " + dir_ + "/data -w -t 60 -l " + dir_ + "/server.log -o \"" + opts + "\" start")) {
            reason_ = "pg_ctl start failed (see " + dir_ + "/server.log)";
            return false;
        }
        started_ = true;
        return true;
    }

    void Stop() {
        if (started_) Run(Bin("pg_ctl") + " -D " + dir_ + "/data -m immediate -w stop");
        started_ = false;
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }

    std::string dir_, user_, reason_;
    int port_ = 0;
    bool asNobody_ = false;
    bool started_ = false;
};

}  // namespace server_test
