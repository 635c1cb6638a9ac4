// The server's side of a connection: requests sent back to back on one
// keep-alive connection, requests arriving in pieces, chunked bodies, the
// older protocol version, repeated headers and oversized headers.
#include <netinet/tcp.h>

#include "ServerFixture.h"

using namespace server_test;

namespace {

// Checks how the server splits a TCP stream into requests, using raw sockets so that each test
// decides the exact bytes and where they are cut. Exchange sends the pieces over one connection,
// reads until the server closes, and cuts the stream into one Answer per reply. Get builds the
// text of a request; the tests compare the number, order and content of the answers.
struct Answer {
    std::string statusLine;
    std::string head;
    json body;
};

// Sends each piece with its own system call, closes the sending side, and
// reads every reply until the server closes.
std::vector<Answer> Exchange(int port, const std::vector<std::string>& pieces) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    // Turns off the delay that gathers small writes, so the pieces are sent on without waiting to
    // be merged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    std::vector<Answer> answers;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        // An empty result makes the callers' size checks fail, so a failed connection is not
        // overlooked.
        return answers;
    }
    // MSG_NOSIGNAL turns a connection closed early by the server into an error instead of a
    // SIGPIPE that would end the test run.
    for (const std::string& p : pieces) ::send(fd, p.data(), p.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    std::string in;
    char buf[8192];
    // Ends when recv returns 0, once the server has closed. Only the sending side was shut down,
    // so replies still arrive.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) in.append(buf, size_t(n));
    ::close(fd);
    for (size_t at = 0; at < in.size();) {
        const size_t end = in.find("\r\n\r\n", at);
        // A reply whose head is incomplete is dropped, so it shows up as a missing answer.
        if (end == std::string::npos) break;
        Answer a;
        a.head = in.substr(at, end - at);
        a.statusLine = a.head.substr(0, a.head.find("\r\n"));
        const size_t cl = a.head.find("Content-Length: ");
        // 16 is the length of "Content-Length: ". Without that header the body counts as empty.
        const size_t length = cl == std::string::npos ? 0 : std::stoul(a.head.substr(cl + 16));
        // With false as the last argument, a body that is not JSON gives a discarded value instead
        // of an exception.
        a.body = json::parse(in.substr(end + 4, length), nullptr, false);
        answers.push_back(a);
        at = end + 4 + length;
    }
    return answers;
}

// extra is placed after the token header, and each header line in it must bring its own line end.
std::string Get(const std::string& endpoint, const std::string& token, const std::string& extra = "") {
    return "GET /api/auth/" + endpoint + " HTTP/1.1\r\nHost: 127.0.0.1\r\nx-access-token: " + token + "\r\n" + extra +
           "\r\n";
}

TEST(ServerConnection, RequestsBackToBackOnOneConnectionAreAnsweredInOrder) {
    RunningServer s;
    const std::string token = s.NewPlayer("dee");
    // The length must match the body exactly: {"coinId":25} has 13 characters. A wrong number
    // would shift the start of the next request.
    const std::string add = "POST /api/auth/addCoin HTTP/1.1\r\nHost: 127.0.0.1\r\nx-access-token: " + token +
                            "\r\nContent-Type: application/json\r\nContent-Length: 13\r\n\r\n{\"coinId\":25}";
    // All four requests are sent as one piece, so the server has to find where each one ends.
    const std::vector<Answer> a =
        Exchange(s.port(), {Get("me", token) + add + Get("getT20Records", token) + Get("me", token)});
    ASSERT_EQ(a.size(), 4u);
    for (const Answer& x : a) EXPECT_EQ(x.statusLine, "HTTP/1.1 200 OK");
    // The balances prove the order: 1000 before the credit, 1025 in each answer after it.
    EXPECT_EQ(a[0].body["user"]["coinId"], 1000);
    EXPECT_EQ(a[1].body["user"]["coinId"], 1025);
    EXPECT_EQ(a[2].body["UserCoins"][0]["coins"], 1025);
    EXPECT_EQ(a[3].body["user"]["coinId"], 1025);
}

TEST(ServerConnection, RequestsInPiecesAndChunkedBodies) {
    RunningServer s;
    const std::string token = s.NewPlayer("eve");
    const std::string head = "POST /api/auth/addCoin HTTP/1.1\r\nHost: 127.0.0.1\r\nx-access-token: " + token +
                             "\r\nContent-Type: application/json\r\n";
    // The cases share one player, so the balance carries over: 1000 + 5 = 1005, then 1005 + 7 =
    // 1012. The chunks hold 4 and 8 characters, together {"coinId":7}.
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        int64_t coins;
    } cases[] = {
        {"header and body cut anywhere",
         {head.substr(0, 9), head.substr(9, 40), head.substr(49) + "Content-Len", "gth: 12\r", "\n\r\n{\"coin",
          "Id\":5}"},
         1005},
        {"a chunked body in two chunks",
         {head + "Transfer-Encoding: chunked\r\n\r\n", "4\r\n{\"co\r\n", "8\r\ninId\":7}\r\n0\r\n\r\n"},
         1012},
    };
    for (const Case& c : cases) {
        const std::vector<Answer> a = Exchange(s.port(), c.pieces);
        ASSERT_EQ(a.size(), 1u) << c.what;
        EXPECT_EQ(a[0].statusLine, "HTTP/1.1 200 OK") << c.what;
        EXPECT_EQ(a[0].body["user"]["coinId"], c.coins) << c.what;
    }
}

TEST(ServerConnection, VersionsRepeatedTokensAndOversizedHeaders) {
    RunningServer s;
    const std::string token = s.NewPlayer("fay");
    // A row gives the exact status line, including the protocol version, and a text that the
    // reply's head must contain.
    struct Case {
        const char* what;
        std::string request;
        std::string statusLine;
        std::string mustHave;  // in the reply's head
    } cases[] = {
        {"the older version closes", "GET /api/auth/me HTTP/1.0\r\nx-access-token: " + token + "\r\n\r\n",
         "HTTP/1.0 200 OK", "Content-Length: "},
        {"the older version kept open on request",
         "GET /api/auth/me HTTP/1.0\r\nConnection: keep-alive\r\nx-access-token: " + token + "\r\n\r\n",
         "HTTP/1.0 200 OK", "Connection: keep-alive"},
        {"the first of two tokens counts", Get("me", token, "x-access-token: forged\r\n"), "HTTP/1.1 200 OK",
         "Content-Type: application/json"},
        {"a forged first token is not mended by a second", Get("me", "forged", "X-Access-Token: " + token + "\r\n"),
         "HTTP/1.1 401 Unauthorized", "Content-Type: application/json"},
        {"headers over the limit", Get("me", token, "X-Filler: " + std::string(9000, 'f') + "\r\n"),
         "HTTP/1.1 431 Request Header Fields Too Large", "Connection: close"},
    };
    for (const Case& c : cases) {
        const std::vector<Answer> a = Exchange(s.port(), {c.request});
        // Exactly one answer: a leftover part of a refused request must not be answered as if it
        // were another one.
        ASSERT_EQ(a.size(), 1u) << c.what;
        EXPECT_EQ(a[0].statusLine, c.statusLine) << c.what;
        EXPECT_NE(a[0].head.find(c.mustHave), std::string::npos) << c.what << ": " << a[0].head;
        EXPECT_TRUE(a[0].body.is_object()) << c.what;
    }
    // After the refused requests the server must still serve a normal one.
    EXPECT_EQ(s.Get("me", token).status, 200);
}

}  // namespace
