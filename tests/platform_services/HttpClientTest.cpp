/*
 * Drives the HTTP client against a loopback server and checks what reaches the callback: status,
 * error text, body, and decoded pictures. Route gives fixed replies by path, while the cut-short
 * test supplies its own handler to stop a reply at a chosen byte. Send only starts a request, so a
 * test has to keep calling Poll until the callback has run; Fetch wraps that loop for a single
 * request, and tests about timing, cancelling or overlapping requests run it themselves. Variables
 * captured by the callbacks carry the results back to the test body.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "support/LoopbackServer.h"
#include "ServiceTestSupport.h"
#include "services/HttpClient.h"

namespace tw::test {
namespace {

using namespace std::chrono_literals;

// A 3x2 picture with distinct, partly transparent pixels, as PNG bytes.
const uint8_t kPixels[2][3][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
    {{10, 20, 30, 40}, {200, 100, 50, 128}, {255, 255, 255, 0}},
};

// Returns the encoded bytes, or an empty string when the surface or the PNG cannot be made.
// SDL_image saves to a path here, so the picture goes through a temporary file that is read back
// before dir leaves scope.
std::string MakePng() {
    // RGBA32 names a byte order, not a packed integer, so the rows of kPixels can be copied as
    // they stand on either endianness.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return "";
    // Rows are copied one at a time because pitch may be larger than the 12 bytes that three
    // pixels take.
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, kPixels[y], sizeof kPixels[y]);
    TempDir dir;
    const fs::path file = dir / "p.png";
    const int rc = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    return rc == 0 ? ReadFile(file) : "";
}

// Picks the reply by path alone. Whatever the method or body, an unlisted path gets a 404 with an
// empty body, unlike /missing, whose 404 carries text.
ServerReply Route(const ServerRequest& req) {
    // Encoded once, on the first request of any path, and shared by later ones; the language
    // guarantees a single initialisation even if requests come on several threads.
    static const std::string png = MakePng();
    if (req.path == "/hello") return {200, "OK", "text/plain", "hello world"};
    if (req.path == "/missing") return {404, "Not Found", "text/plain", "no such thing"};
    if (req.path == "/broken") return {500, "Internal Server Error", "application/json", "{\"message\":\"oops\"}"};
    if (req.path == "/unauthorised") return {401, "Unauthorized", "application/json", "{\"message\":\"Unauthorised\"}"};
    if (req.path == "/picture.png") return {200, "OK", "image/png", png};
    if (req.path == "/echo") return {200, "OK", "text/plain", req.method + " " + req.body};
    // The last field is set for this path only. The timeout and cancel tests depend on the request
    // being received and then left without an answer.
    if (req.path == "/silent") return {0, "", "", "", true};
    return {404, "Not Found", "text/plain", ""};
}

// Sends one request and polls until it is delivered.
std::optional<HttpResponse> Fetch(HttpClient& http, HttpRequest req) {
    // Stays empty if PollUntil gives up before the callback runs, which is why callers assert on
    // the result before they dereference it.
    std::optional<HttpResponse> got;
    http.Send(std::move(req), [&](const HttpResponse& r) { got = r; });
    PollUntil([&] { http.Poll(); }, [&] { return got.has_value(); });
    return got;
}

// Leaves the method, body and headers at their defaults; with no body the client then sends a GET.
HttpRequest Get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

// Port of a socket that was bound and closed: nothing listens there.
int ClosedPort() {
    // The socket never calls listen, and the port is given back before use, so a connection to it
    // is refused at once instead of waiting for a timeout.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialising leaves sin_port at 0, which asks the system for a free port; getsockname
    // then tells which one it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// An HTTP error status is still a delivered reply: the error text is the server's status line, and
// status and body are filled in as for a success.
TEST(HttpClient, StatusBodyAndErrorTextByOutcome) {
    LoopbackServer server(Route);
    HttpClient http;
    struct Case {
        const char* path;
        long status;
        std::string error;  // empty: success
        std::string body;
    };
    const Case cases[] = {
        {"/hello", 200, "", "hello world"},
        {"/missing", 404, "HTTP/1.1 404 Not Found", "no such thing"},
        {"/unauthorised", 401, "HTTP/1.1 401 Unauthorized", "{\"message\":\"Unauthorised\"}"},
        {"/broken", 500, "HTTP/1.1 500 Internal Server Error", "{\"message\":\"oops\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = Fetch(http, Get(server.Url(c.path)));
        // Stops the test here when no reply came, since the lines below read through the optional.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->error, c.error);
        EXPECT_EQ(r->ok(), c.error.empty());
        // The body of an error reply is kept: a caller may still decode it.
        EXPECT_EQ(r->text, c.body);
        EXPECT_EQ(std::string(r->bytes.begin(), r->bytes.end()), c.body);
    }
    // A delivered request must leave the pending count, failed statuses included.
    EXPECT_EQ(http.Pending(), 0u);
}

// A server that goes away part way through its reply never passes for a
// success, wherever it stops.
TEST(HttpClient, AReplyCutShortIsAnError) {
    const std::string body = "hello world";
    // "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n..." is 17 bytes to the end
    // of the status line and 43 to the end of the first header.
    const size_t cuts[] = {5, 12, 17, 30, 43, 60};
    // The cuts fall after "HTTP/" (5), after the status code (12), at the end of the status line
    // (17), after "Content-Type:" (30), at the end of that header (43) and past it (60).
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        // A new server for each cut; its handler refers to the loop's cut, which outlives it.
        LoopbackServer server([&](const ServerRequest&) {
            ServerReply reply{200, "OK", "text/plain", body};
            reply.cutAfter = cut;
            return reply;
        });
        HttpClient http;
        auto r = Fetch(http, Get(server.Url("/hello")));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok());
        EXPECT_FALSE(r->error.empty());
    }
    // Cut inside the body: the declared length is not reached.
    LoopbackServer server([&](const ServerRequest&) {
        ServerReply reply{200, "OK", "text/plain", body};
        // Counted from the start of the reply, so the position depends on the headers the server
        // writes. Longer headers or a different body would move the cut out of the place this case
        // is about.
        reply.cutAfter = 88;
        return reply;
    });
    HttpClient http;
    auto r = Fetch(http, Get(server.Url("/hello")));
    ASSERT_TRUE(r);
    // The 200 status line has already arrived by this point, so success cannot be judged by status
    // alone.
    EXPECT_FALSE(r->ok()) << r->text;
}

// The server's record of the request is checked as well as the echoed reply. An empty method lets
// the client choose: POST when there is a body, GET when there is none.
TEST(HttpClient, MethodBodyAndHeadersReachTheServer) {
    LoopbackServer server(Route);
    HttpClient http;
    struct Case {
        const char* name;
        std::string method;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string wantMethod;
        std::string wantContentType;  // "-": no such header
    };
    const Case cases[] = {
        {"body without a type goes as a form", "", "null", {{"x-access-token", "T1"}}, "POST",
         "application/x-www-form-urlencoded"},
        {"explicit type replaces the default", "", R"({"email":"a@b.c","password":"pw"})",
         {{"Content-Type", "application/json"}}, "POST", "application/json"},
        {"no body is a GET", "", "", {{"x-access-token", "T2"}, {"Content-Type", "application/json"}}, "GET",
         "application/json"},
        {"put with a JSON record", "PUT", R"({"coin":5})", {{"Content-Type", "application/json"}}, "PUT",
         "application/json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest req = Get(server.Url("/echo"));
        req.method = c.method;
        req.body = c.body;
        req.headers = c.headers;
        auto r = Fetch(http, req);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->ok()) << r->error;
        // The echo is method, space, body, so the first case must come back as "POST null".
        EXPECT_EQ(r->text, c.wantMethod + " " + c.body);
        // Fetch has already waited for this reply, so the newest request on record is the one from
        // this round.
        const ServerRequest seen = server.Received().back();
        EXPECT_EQ(seen.method, c.wantMethod);
        EXPECT_EQ(seen.body, c.body);
        EXPECT_EQ(seen.HasHeader("content-type") ? seen.Header("content-type") : "-", c.wantContentType);
        if (!c.body.empty()) {
            EXPECT_EQ(seen.Header("content-length"), std::to_string(c.body.size()));
        }
        EXPECT_FALSE(seen.HasHeader("transfer-encoding")) << "sent whole, not in chunks";
        for (const auto& [name, value] : c.headers) {
            std::string lower = name;
            // Header names are looked up in lower case. The cast matters because tolower is
            // undefined for negative char values.
            for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_EQ(seen.Header(lower), value);
        }
    }
}

TEST(HttpClient, ARefusedConnectionGivesANetworkErrorAndNoStatus) {
    HttpClient http;
    auto r = Fetch(http, Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    // Zero means that no HTTP reply was received, which separates network failures from error
    // statuses.
    EXPECT_EQ(r->status, 0);
    EXPECT_NE(r->error.find("connect"), std::string::npos) << r->error;
}

TEST(HttpClient, AMalformedAddressFailsThroughTheCallback) {
    HttpClient http;
    // An empty address, an IPv6 bracket that is never closed, and a well-formed address with a
    // scheme other than HTTP. Each has to arrive as a response with an error text.
    for (const char* url : {"", "http://[::1", "ftp://127.0.0.1/file"}) {
        SCOPED_TRACE(url);
        auto r = Fetch(http, Get(url));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok());
        EXPECT_FALSE(r->error.empty());
    }
}

TEST(HttpClient, AnAddressThatDoesNotAnswerNeverHoldsUpPoll) {
    LoopbackServer server(Route);
    HttpClient http;
    HttpRequest req = Get(server.Url("/silent"));
    // Short enough to keep the test quick, yet well above the 150 ms limit below: a Poll that
    // blocked until the timeout would take about 400 ms and fail.
    req.timeout = 400ms;
    std::optional<HttpResponse> got;
    http.Send(req, [&](const HttpResponse& r) { got = r; });
    // Generous bound, far above a frame's worth of work yet far below the wait
    // that a blocking call would take.
    std::chrono::nanoseconds longest{0};
    // Each Poll is timed by itself and the longest one kept, so one slow call cannot hide in an
    // average.
    const bool done = PollUntil(
        [&] {
            const auto t0 = std::chrono::steady_clock::now();
            http.Poll();
            longest = std::max(longest, std::chrono::steady_clock::now() - t0);
        },
        [&] { return got.has_value(); });
    ASSERT_TRUE(done);
    EXPECT_LT(longest, 150ms);
    EXPECT_FALSE(got->ok());
    EXPECT_EQ(got->status, 0);
    // Without its first letter the word matches both "Timeout" and "timeout".
    EXPECT_NE(got->error.find("imeout"), std::string::npos) << got->error;
}

TEST(HttpClient, ACancelledRequestNeverCallsBack) {
    LoopbackServer server(Route);
    HttpClient http;
    bool called = false;
    const auto id = http.Send(Get(server.Url("/silent")), [&](const HttpResponse&) { called = true; });
    // Waits until the server has the request, so that Cancel acts on one in flight and not on one
    // still unsent.
    PollUntil([&] { http.Poll(); }, [&] { return !server.Received().empty(); });
    EXPECT_EQ(http.Pending(), 1u);
    http.Cancel(id);
    http.Cancel(id);  // twice is harmless
    EXPECT_EQ(http.Pending(), 0u);
    // Further polls give a late callback its chance to run before the flag is checked.
    for (int i = 0; i < 20; ++i) http.Poll();
    EXPECT_FALSE(called);
}

TEST(HttpClient, ACallbackMaySendTheNextRequest) {
    LoopbackServer server(Route);
    HttpClient http;
    std::vector<std::string> order;
    http.Send(Get(server.Url("/hello")), [&](const HttpResponse& first) {
        order.push_back(first.text);
        // Sent from inside the first callback, so the client has to accept a new request while it
        // is still delivering another.
        http.Send(Get(server.Url("/missing")), [&](const HttpResponse& second) { order.push_back(second.error); });
    });
    PollUntil([&] { http.Poll(); }, [&] { return order.size() == 2; });
    EXPECT_EQ(order, (std::vector<std::string>{"hello world", "HTTP/1.1 404 Not Found"}));
}

TEST(HttpClient, SeveralRequestsInFlightEachGetTheirOwnReply) {
    LoopbackServer server(Route);
    HttpClient http;
    std::map<std::string, std::string> replies;
    // The path is copied into each callback, because the loop variable is gone by the time replies
    // arrive. Keying by path makes the order of arrival irrelevant.
    for (const char* path : {"/hello", "/missing", "/echo"})
        http.Send(Get(server.Url(path)), [&, p = std::string(path)](const HttpResponse& r) { replies[p] = r.text; });
    EXPECT_EQ(http.Pending(), 3u);
    PollUntil([&] { http.Poll(); }, [&] { return replies.size() == 3; });
    EXPECT_EQ(replies["/hello"], "hello world");
    EXPECT_EQ(replies["/missing"], "no such thing");
    // The trailing space stays because the echoed body is empty.
    EXPECT_EQ(replies["/echo"], "GET ");
}

TEST(HttpClient, ADownloadedPngDecodesToItsPixels) {
    LoopbackServer server(Route);
    HttpClient http;
    auto r = Fetch(http, Get(server.Url("/picture.png")));
    ASSERT_TRUE(r && r->ok());
    // Eight bytes is the length of the PNG signature alone.
    ASSERT_GT(r->bytes.size(), 8u);
    const DecodedImage decoded = DecodeImage(r->bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    ASSERT_EQ(decoded.picture->width, 3);
    ASSERT_EQ(decoded.picture->height, 2);
    // Alpha must not be multiplied into the colours: {200, 100, 50, 128} would otherwise come back
    // near {100, 50, 25, 128}, and the fully transparent white pixel would turn black.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(decoded.picture->Pixel(x, y)[c], kPixels[y][x][c]) << x << "," << y << " channel " << c;
}

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(HttpClient, ABodyThatIsNotAPictureGivesAnErrorText) {
    LoopbackServer server(Route);
    HttpClient http;
    auto r = Fetch(http, Get(server.Url("/hello")));
    ASSERT_TRUE(r && r->ok());
    const std::string png = MakePng();
    // The first body comes from a successful download, so a 200 status says nothing about whether
    // the bytes are a picture. Half a PNG and a bare JPEG start check that a plausible beginning
    // is not enough.
    const std::vector<std::vector<uint8_t>> bodies = {
        r->bytes,
        {},
        std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)),  // cut short
        Bytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>"),  // not a raster format
        Bytes("\xff\xd8\xff\x0d<svg width=\"4\" height=\"4\"/>"),  // a JPEG start, then no JPEG
    };
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        const DecodedImage decoded = DecodeImage(bodies[i]);
        EXPECT_FALSE(decoded);
        // A failed decode gives no partial picture, only the error text.
        EXPECT_EQ(decoded.picture, nullptr);
        EXPECT_FALSE(decoded.error.empty());
    }
}

}  // namespace
}  // namespace tw::test
