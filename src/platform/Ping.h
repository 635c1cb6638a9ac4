#pragma once
#include <functional>
#include <memory>
#include <string>

namespace tw {

// One ping to an IPv4 address, running in the system's background and polled
// without waiting: IsDone() and then Time(). An unprivileged ICMP echo where
// the system allows it; where it does not, a TCP connection attempt to the
// address stands in (any answer, a refusal included, counts as a reply), and
// one log line says so.
class Ping {
public:
    virtual ~Ping() = default;
    // Polls the reply without waiting.
    virtual bool IsDone() = 0;
    // Milliseconds the reply took; negative when the ping failed.
    virtual int Time() const = 0;

    enum class Method { Auto, Icmp, Tcp };
    static constexpr int kTcpPort = 443;

    // Starts a ping (through the replacement starter while one is set).
    static std::unique_ptr<Ping> Start(const std::string& address, Method method = Method::Auto);

    using Starter = std::function<std::unique_ptr<Ping>(const std::string& address)>;
    // Replaces the real pings (a fake device in tests); an empty starter restores them.
    static void SetStarter(Starter starter);
};

}  // namespace tw
