/*
 * Measures how long a host takes to answer, by ICMP echo or TCP connection, behind one polled
 * interface. Start chooses the kind, and the constructor starts the clock and sends or connects
 * without waiting. The elapsed time is taken when IsDone sees the answer, not when it arrives, so
 * infrequent polling lengthens it. Until then Time gives -1, the same as for a failure, so IsDone
 * has to return true first.
 */
#include "platform/Ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/Log.h"

namespace tw {

namespace {

// Shared by SetStarter and Start; an empty function means real pings.
Ping::Starter& ReplacementStarter() {
    static Ping::Starter starter;
    return starter;
}

using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down: a very quick reply reads 0, which still counts as success
// because only negative values mean failure.
int MillisSince(Clock::time_point t) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// A ping that has already ended (a bad address, a socket that could not open).
class EndedPing : public Ping {
public:
    explicit EndedPing(int ms) : ms_(ms) {}
    bool IsDone() override { return true; }
    int Time() const override { return ms_; }

private:
    int ms_;
};

// The Internet checksum: adds big-endian 16-bit words, folds the carries back in and inverts the
// result. A sum of 0x2ddf0 folds to 0xddf2 and gives 0x220d. An odd last byte counts as the high
// half of a word.
uint16_t Checksum(const uint8_t* data, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2) sum += uint32_t(data[i] << 8 | data[i + 1]);
    if (n & 1) sum += uint32_t(data[n - 1] << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return htons(uint16_t(~sum));
}

// Takes ownership of fd and closes it when destroyed.
class IcmpPing : public Ping {
public:
    IcmpPing(int fd, const sockaddr_in& to) : fd_(fd), start_(Clock::now()) {
        uint8_t packet[sizeof(icmphdr) + 16] = {};
        auto* h = reinterpret_cast<icmphdr*>(packet);
        h->type = ICMP_ECHO;
        h->code = 0;
        h->un.echo.sequence = htons(1);
        std::memcpy(packet + sizeof(icmphdr), "tumblewick-ping!", 16);
        // Must come last: it covers the payload, and its own field must still be zero while it is
        // summed.
        h->checksum = Checksum(packet, sizeof packet);
        if (::sendto(fd_, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) Fail();
    }
    ~IcmpPing() override {
        if (fd_ >= 0) ::close(fd_);
    }
    bool IsDone() override {
        if (done_) return true;
        uint8_t buf[512];
        // Reads on past messages of other types until an echo reply turns up or the queue is
        // empty, so one poll can discard several.
        for (;;) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
                if (errno == EINTR) continue;
                Fail();  // unreachable and the like
                return true;
            }
            // Ping sockets deliver the ICMP message without the IP header.
            if (size_t(n) >= sizeof(icmphdr) && reinterpret_cast<icmphdr*>(buf)->type == ICMP_ECHOREPLY) {
                done_ = true;
                ms_ = MillisSince(start_);
                return true;
            }
        }
    }
    int Time() const override { return ms_; }

private:
    void Fail() {
        done_ = true;
        ms_ = -1;
    }
    int fd_;
    Clock::time_point start_;
    bool done_ = false;
    int ms_ = -1;
};

class TcpPing : public Ping {
public:
    explicit TcpPing(sockaddr_in to) : start_(Clock::now()) {
        // Start fills in only the family and address, so the port is set here.
        to.sin_port = htons(kTcpPort);
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            Finish(false);
            return;
        }
        // A connection may succeed or be refused at once, and both are answers. EINPROGRESS leaves
        // the outcome to IsDone.
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) Finish(true);
        else if (errno == ECONNREFUSED) Finish(true);
        else if (errno != EINPROGRESS) Finish(false);
    }
    ~TcpPing() override {
        if (fd_ >= 0) ::close(fd_);
    }
    bool IsDone() override {
        if (done_) return true;
        // The socket becomes writable when the attempt ends, whether it worked or not, so SO_ERROR
        // has to tell which.
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
        // A refusal is an answer from the host: it is there.
        Finish(err == 0 || err == ECONNREFUSED);
        return true;
    }
    int Time() const override { return ms_; }

private:
    void Finish(bool answered) {
        done_ = true;
        ms_ = answered ? MillisSince(start_) : -1;
    }
    int fd_ = -1;
    Clock::time_point start_;
    bool done_ = false;
    int ms_ = -1;
};

}  // namespace

void Ping::SetStarter(Starter starter) { ReplacementStarter() = std::move(starter); }

std::unique_ptr<Ping> Ping::Start(const std::string& address, Method method) {
    // Comes before the address check, so a replacement also receives text that is not an IPv4
    // address; the method is not passed on.
    if (ReplacementStarter()) return ReplacementStarter()(address);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) {
        Log::Write("ping: \"" + address.substr(0, 60) + "\" is not an IPv4 address");
        return std::make_unique<EndedPing>(-1);
    }
    if (method != Method::Tcp) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd >= 0) return std::make_unique<IcmpPing>(fd, to);
        // Only Auto falls through to TCP; a caller who asked for Icmp gets a failed ping.
        if (method == Method::Icmp) return std::make_unique<EndedPing>(-1);
        static bool told = false;
        if (!told) {
            told = true;
            Log::Write(std::string("ping: this system does not allow unprivileged ICMP (") + std::strerror(errno) +
                       "); a TCP connection to port " + std::to_string(kTcpPort) + " stands in");
        }
    }
    return std::make_unique<TcpPing>(to);
}

}  // namespace tw
