#include "HttpServer.h"

#include <utility>  // before asio, which needs std::exchange

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace tws {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// A request, its reply included, must be done within this long of the server
// starting to wait for it; idle keep-alive connections are closed after it too.
constexpr int64_t kIdleSeconds = 60;
constexpr unsigned kHeaderLimit = 8 * 1024;
constexpr size_t kReadChunk = 16 * 1024;

// The loop's own executor type rather than the type-erased default: every
// handler on a busy connection then skips the wrapping and copying.
using Executor = asio::io_context::executor_type;
using Socket = asio::basic_stream_socket<tcp, Executor>;
using Acceptor = asio::basic_socket_acceptor<tcp, Executor>;

int64_t SteadySeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes only the parts of a request the server looks at, into strings the
// session keeps from one request to the next, so a steady connection
// allocates nothing per request.
class RequestParser : public http::basic_parser<true> {
public:
    struct Parts {
        ApiRequest* request = nullptr;
        std::string acceptEncoding, ifNoneMatch;
        unsigned version = 11;
        bool sawToken = false, sawEncoding = false, sawMatch = false;
    };

    explicit RequestParser(Parts& p) : p_(p) {
        p_.request->method.clear();
        p_.request->target.clear();
        p_.request->token.clear();
        p_.request->body.clear();
        p_.acceptEncoding.clear();
        p_.ifNoneMatch.clear();
        p_.sawToken = p_.sawEncoding = p_.sawMatch = false;
    }

private:
    void on_request_impl(http::verb, beast::string_view method, beast::string_view target, int version,
                         beast::error_code&) override {
        p_.request->method.assign(method);
        p_.request->target.assign(target);
        p_.version = unsigned(version);
    }
    void on_response_impl(int, beast::string_view, int, beast::error_code&) override {}
    // The first of a repeated field counts.
    void on_field_impl(http::field f, beast::string_view name, beast::string_view value, beast::error_code&) override {
        if (f == http::field::accept_encoding) {
            if (!std::exchange(p_.sawEncoding, true)) p_.acceptEncoding.assign(value);
        } else if (f == http::field::if_none_match) {
            if (!std::exchange(p_.sawMatch, true)) p_.ifNoneMatch.assign(value);
        } else if (beast::iequals(name, "x-access-token")) {
            if (!std::exchange(p_.sawToken, true)) p_.request->token.assign(value);
        }
    }
    void on_header_impl(beast::error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, beast::error_code&) override {
        if (length) p_.request->body.reserve(size_t(*length));  // already held to the body limit
    }
    size_t on_body_impl(beast::string_view body, beast::error_code&) override {
        p_.request->body.append(body.data(), body.size());
        return body.size();
    }
    void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override {}
    size_t on_chunk_body_impl(std::uint64_t, beast::string_view body, beast::error_code&) override {
        p_.request->body.append(body.data(), body.size());
        return body.size();
    }
    void on_finish_impl(beast::error_code&) override {}

    Parts& p_;
};

class Session;

struct Loop {
    Session* sessions = nullptr;  // every open connection of this loop, for the idle sweep
    int64_t now = SteadySeconds();  // refreshed by the sweep, so requests never read the clock
    asio::io_context ioc{1};
    asio::steady_timer sweep{ioc};
    std::thread thread;

    void Sweep();
};

struct Shared {
    ApiHandler& api;
    const StaticFiles* files;
    asio::thread_pool& hashPool;
    size_t maxBody;
};

// One connection. Everything runs on its loop's thread, except the password
// hashing, which hands the request to the pool and takes the reply back.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(Socket socket, Loop& loop, const Shared& shared)
        : socket_(std::move(socket)), loop_(loop), shared_(shared), in_(kHeaderLimit + 2 * kReadChunk) {
        parts_.request = &request_;
        next_ = loop_.sessions;
        if (next_) next_->prev_ = this;
        loop_.sessions = this;
    }

    ~Session() {
        if (prev_) prev_->next_ = next_;
        else loop_.sessions = next_;
        if (next_) next_->prev_ = prev_;
    }

    void Begin() {
        beast::error_code ec;
        const auto remote = socket_.remote_endpoint(ec);
        if (!ec) request_.remoteAddress = remote.address().to_string();
        socket_.set_option(tcp::no_delay(true), ec);
        // Replies are first written straight away; only a full socket buffer waits.
        socket_.non_blocking(true, ec);
        Serve();
    }

    bool ExpiredAt(int64_t now) const { return deadline_ < now; }
    void Expire() {
        beast::error_code ignored;
        socket_.close(ignored);  // its pending operations end with operation_aborted
    }
    Session* next() const { return next_; }

private:
    // Answers every whole request already read, then reads more. One read and
    // one write system call per request on a steady keep-alive connection.
    void Serve() {
        for (;;) {
            if (!parser_) {
                parser_.emplace(parts_);
                parser_->header_limit(kHeaderLimit);
                parser_->body_limit(shared_.maxBody);
                parser_->eager(true);
                deadline_ = loop_.now + kIdleSeconds;
            }
            bool done = false;
            while (in_.size() > 0) {
                beast::error_code ec;
                const size_t used = parser_->put(in_.data(), ec);
                in_.consume(used);
                if (ec == http::error::need_more) break;
                if (ec) return Failed(ec);
                if ((done = parser_->is_done())) break;
                if (used == 0) break;
            }
            if (!done) return ReadMore();
            keepAlive_ = parser_->keep_alive();
            version_ = parts_.version;
            parser_.reset();
            if (!Answer()) return;
        }
    }

    void ReadMore() {
        const size_t room = std::min(kReadChunk, in_.max_size() - in_.size());
        if (room == 0) return Failed(http::error::header_limit);
        socket_.async_read_some(in_.prepare(room), [self = shared_from_this()](beast::error_code ec, size_t n) {
            self->in_.commit(n);
            if (!ec) return self->Serve();
            if (ec == asio::error::operation_aborted) return;
            if (ec == asio::error::eof && self->parser_ && self->parser_->got_some())
                return self->Failed(http::error::partial_message);
            self->Close();
        });
    }

    void Failed(beast::error_code ec) {
        if (ec == http::error::body_limit) return Refuse(413, R"({"message":"The request body is too large"})");
        if (ec == http::error::header_limit) return Refuse(431, R"({"message":"The request headers are too large"})");
        if (ec.category() == http::make_error_code(http::error::bad_target).category())
            return Refuse(400, R"({"message":"The request is not valid HTTP"})");  // a request that is not HTTP
        Close();
    }

    void Close() {
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
    }

    // True when the reply went out whole and the connection goes on.
    bool Answer() {
        const ApiRequest& r = request_;
        if (shared_.files && ForFiles(r.target))
            return WriteFile(shared_.files->Serve(r.method, r.target, parts_.acceptEncoding, parts_.ifNoneMatch));
        if (ApiHandler::IsSlow(r)) {
            asio::post(shared_.hashPool, [self = shared_from_this(), r]() mutable {
                ApiReply reply = self->shared_.api.Handle(r);
                const auto executor = self->socket_.get_executor();
                // The pool keeps no hold on the session, which is only ever destroyed on its loop.
                asio::post(executor, [self = std::move(self), reply = std::move(reply)]() mutable {
                    if (self->Write(reply)) self->Serve();
                });
            });
            return false;
        }
        shared_.api.Handle(r, reply_);
        return Write(reply_);
    }

    // With a web folder, everything outside the API is a file, except the cloud
    // records, which always carry their secret as ?auth=.
    static bool ForFiles(const std::string& target) {
        if (target.rfind("/api/", 0) == 0) return false;
        const size_t q = target.find('?');
        if (q == std::string::npos) return true;
        const std::string query = "&" + target.substr(q + 1);
        return query.find("&auth=") == std::string::npos;
    }

    bool WriteFile(const StaticFiles::Reply& reply) {
        // A HEAD reply states the length of the body it leaves out; a 304 has none.
        return Respond(reply.status, reply.contentType, &reply.headers, reply.body,
                       reply.status == 304 ? std::nullopt : std::optional<size_t>(reply.contentLength));
    }

    void Refuse(int status, const char* body) {
        keepAlive_ = false;
        parser_.reset();
        Write({status, body});
    }

    bool Write(const ApiReply& reply) {
        return Respond(reply.status, "application/json; charset=utf-8", nullptr, reply.body, reply.body.size());
    }

    static void AppendNumber(std::string& out, size_t n) {
        char buf[24];
        const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
        out.append(buf, size_t(end - buf));
    }

    // The reply goes out as one buffer built in a string the session keeps.
    bool Respond(int status, std::string_view contentType, const std::vector<std::pair<std::string, std::string>>* extra,
                 std::string_view body, std::optional<size_t> length) {
        out_.clear();
        out_ += version_ == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
        AppendNumber(out_, size_t(status));
        out_ += ' ';
        out_ += http::obsolete_reason(http::int_to_status(unsigned(status)));
        out_ += "\r\nServer: tumblewick-server\r\n";
        if (!contentType.empty()) {
            out_ += "Content-Type: ";
            out_ += contentType;
            out_ += "\r\n";
        }
        if (extra)
            for (auto& [name, value] : *extra) {
                out_ += name;
                out_ += ": ";
                out_ += value;
                out_ += "\r\n";
            }
        if (length) {
            out_ += "Content-Length: ";
            AppendNumber(out_, *length);
            out_ += "\r\n";
        }
        if (!keepAlive_ && version_ >= 11) out_ += "Connection: close\r\n";
        if (keepAlive_ && version_ < 11) out_ += "Connection: keep-alive\r\n";
        out_ += "\r\n";
        out_ += body;
        return Send();
    }

    bool Send() {
        beast::error_code ec;
        const size_t sent = socket_.write_some(asio::buffer(out_), ec);
        if (ec && ec != asio::error::would_block && ec != asio::error::try_again) {
            Close();
            return false;
        }
        if (sent == out_.size()) return Written();
        asio::async_write(socket_, asio::buffer(out_) + sent, [self = shared_from_this()](beast::error_code failed, size_t) {
            if (failed) return self->Close();
            if (self->Written()) self->Serve();
        });
        return false;
    }

    bool Written() {
        if (keepAlive_) return true;
        Close();
        return false;
    }

    Socket socket_;
    Loop& loop_;
    const Shared& shared_;
    Session* prev_ = nullptr;
    Session* next_ = nullptr;
    beast::flat_buffer in_;
    ApiRequest request_;
    RequestParser::Parts parts_;
    std::optional<RequestParser> parser_;
    ApiReply reply_;
    std::string out_;
    int64_t deadline_ = 0;
    bool keepAlive_ = true;
    unsigned version_ = 11;
};

void Loop::Sweep() {
    sweep.expires_after(std::chrono::seconds(1));
    sweep.async_wait([this](beast::error_code ec) {
        if (ec) return;
        now = SteadySeconds();
        for (Session* s = sessions; s; s = s->next())
            if (s->ExpiredAt(now)) s->Expire();
        Sweep();
    });
}

}  // namespace

struct HttpServer::Impl {
    ApiHandler& api;
    const ServerOptions& options;
    std::unique_ptr<asio::thread_pool> hashPool;
    StaticFiles files;
    std::unique_ptr<Shared> shared;
    std::vector<std::unique_ptr<Loop>> loops;
    // One listening socket, on the first loop, dealing the connections to the
    // loops in turn: an even share each, where the kernel's spreading over
    // per-loop listeners left some loops twice the connections of others.
    std::unique_ptr<Acceptor> acceptor;
    size_t nextLoop = 0;

    Impl(ApiHandler& a, const ServerOptions& o) : api(a), options(o) {}

    void Accept() {
        Loop& target = *loops[nextLoop++ % loops.size()];
        acceptor->async_accept(target.ioc, [this, &target](beast::error_code ec, Socket s) {
            if (ec == asio::error::operation_aborted) return;
            // The session lives on its own loop's thread from the start.
            if (!ec)
                asio::post(target.ioc, [this, &target, s = std::move(s)]() mutable {
                    std::make_shared<Session>(std::move(s), target, *shared)->Begin();
                });
            Accept();
        });
    }
};

HttpServer::HttpServer(ApiHandler& api, const ServerOptions& options) : impl_(std::make_unique<Impl>(api, options)) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Start(std::string& error) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int loops = impl_->options.threads > 0 ? impl_->options.threads : int(cores);
    const int hashers = impl_->options.hashThreads > 0 ? impl_->options.hashThreads : int(cores);
    if (!impl_->options.webDir.empty() && !impl_->files.Open(impl_->options.webDir, error)) return false;
    impl_->hashPool = std::make_unique<asio::thread_pool>(size_t(hashers));
    impl_->shared.reset(new Shared{impl_->api, impl_->files.enabled() ? &impl_->files : nullptr, *impl_->hashPool,
                                   impl_->options.maxBodyBytes});
    beast::error_code ec;
    const auto address = asio::ip::make_address(impl_->options.host, ec);
    if (ec) {
        error = "--host " + impl_->options.host + " is not an IP address";
        return false;
    }
    for (int i = 0; i < loops; ++i) impl_->loops.push_back(std::make_unique<Loop>());
    impl_->acceptor = std::make_unique<Acceptor>(impl_->loops[0]->ioc.get_executor());
    Acceptor& acceptor = *impl_->acceptor;
    tcp::endpoint ep(address, static_cast<unsigned short>(impl_->options.port));
    acceptor.open(ep.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(ep, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + impl_->options.host + ":" + std::to_string(impl_->options.port) + ": " +
                ec.message();
        Stop();
        return false;
    }
    port_ = acceptor.local_endpoint().port();
    impl_->Accept();
    for (auto& loop : impl_->loops) {
        loop->Sweep();
        Loop* l = loop.get();
        loop->thread = std::thread([l] { l->ioc.run(); });
    }
    return true;
}

void HttpServer::Stop() {
    if (!impl_) return;
    for (auto& loop : impl_->loops) loop->ioc.stop();
    for (auto& loop : impl_->loops)
        if (loop->thread.joinable()) loop->thread.join();
    // Hashing still under way posts its reply to a stopped loop, which drops it
    // with the loop below.
    if (impl_->hashPool) {
        impl_->hashPool->join();
        impl_->hashPool.reset();
    }
    impl_->acceptor.reset();
    impl_->loops.clear();
    impl_->shared.reset();
}

}  // namespace tws
