#include "HttpServer.h"

#include <utility>  // before asio, which needs std::exchange

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>

namespace tws {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kIdleTimeout = std::chrono::seconds(60);
constexpr unsigned kHeaderLimit = 8 * 1024;

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, ApiHandler& api, const StaticFiles* files, asio::thread_pool& hashPool, size_t maxBody)
        : stream_(std::move(socket)), api_(api), files_(files), hashPool_(hashPool), maxBody_(maxBody) {}

    void Begin() {
        beast::error_code ec;
        const auto remote = stream_.socket().remote_endpoint(ec);
        if (!ec) address_ = remote.address().to_string();
        stream_.socket().set_option(tcp::no_delay(true), ec);
        Read();
    }

private:
    void Read() {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(maxBody_);
        stream_.expires_after(kIdleTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::body_limit) return Refuse(413, R"({"message":"The request body is too large"})");
        if (ec == http::error::header_limit) return Refuse(431, R"({"message":"The request headers are too large"})");
        if (ec == http::error::end_of_stream || ec) {
            if (ec && ec != http::error::end_of_stream && ec != beast::error::timeout && ec != asio::error::eof &&
                ec != asio::error::connection_reset && ec.category() == http::make_error_code(http::error::bad_target).category()) {
                // A request that is not HTTP gets one clear refusal.
                return Refuse(400, R"({"message":"The request is not valid HTTP"})");
            }
            beast::error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        auto& req = parser_->get();
        keepAlive_ = req.keep_alive();
        version_ = req.version();
        ApiRequest r;
        r.method = std::string(req.method_string());
        r.target = std::string(req.target());
        if (auto it = req.find("x-access-token"); it != req.end()) r.token = std::string(it->value());
        r.body = std::move(req.body());
        r.remoteAddress = address_;
        if (files_ && ForFiles(r.target)) {
            auto field = [&](http::field f) {
                auto it = req.find(f);
                return it == req.end() ? std::string() : std::string(it->value());
            };
            return WriteFile(files_->Serve(r.method, r.target, field(http::field::accept_encoding),
                                           field(http::field::if_none_match)));
        }
        if (ApiHandler::IsSlow(r)) {
            asio::post(hashPool_, [self = shared_from_this(), r = std::move(r)]() mutable {
                ApiReply reply = self->api_.Handle(r);
                asio::post(self->stream_.get_executor(),
                           [self, reply = std::move(reply)]() mutable { self->Write(std::move(reply)); });
            });
            return;
        }
        Write(api_.Handle(r));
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

    void WriteFile(StaticFiles::Reply reply) {
        // A HEAD reply states the length of the body it leaves out; a 304 has none.
        Respond(reply.status, reply.contentType, &reply.headers, reply.body,
                reply.status == 304 ? std::nullopt : std::optional<size_t>(reply.contentLength));
    }

    void Refuse(int status, const char* body) {
        keepAlive_ = false;
        Write({status, body});
    }

    void Write(ApiReply reply) {
        Respond(reply.status, "application/json; charset=utf-8", nullptr, reply.body, reply.body.size());
    }

    // The reply goes out as one buffer written at once, built in a string the
    // session keeps, so a busy connection allocates nothing per reply.
    void Respond(int status, std::string_view contentType, const std::vector<std::pair<std::string, std::string>>* extra,
                 std::string_view body, std::optional<size_t> length) {
        out_.clear();
        out_ += version_ == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
        out_ += std::to_string(status);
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
            out_ += std::to_string(*length);
            out_ += "\r\n";
        }
        if (!keepAlive_ && version_ >= 11) out_ += "Connection: close\r\n";
        if (keepAlive_ && version_ < 11) out_ += "Connection: keep-alive\r\n";
        out_ += "\r\n";
        out_ += body;
        asio::async_write(stream_, asio::buffer(out_), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec || !self->keepAlive_) {
                beast::error_code ignored;
                self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            self->Read();
        });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string out_;
    ApiHandler& api_;
    const StaticFiles* files_;
    asio::thread_pool& hashPool_;
    size_t maxBody_;
    std::string address_;
    bool keepAlive_ = true;
    unsigned version_ = 11;
};

struct Loop {
    asio::io_context ioc{1};
    std::unique_ptr<tcp::acceptor> acceptor;
    std::thread thread;
};

}  // namespace

struct HttpServer::Impl {
    ApiHandler& api;
    const ServerOptions& options;
    std::unique_ptr<asio::thread_pool> hashPool;
    StaticFiles files;
    std::vector<std::unique_ptr<Loop>> loops;

    Impl(ApiHandler& a, const ServerOptions& o) : api(a), options(o) {}

    void Accept(Loop& loop) {
        loop.acceptor->async_accept(loop.ioc, [this, &loop](beast::error_code ec, tcp::socket s) {
            if (ec == asio::error::operation_aborted) return;
            if (!ec) std::make_shared<Session>(std::move(s), api, files.enabled() ? &files : nullptr, *hashPool,
                                                  options.maxBodyBytes)->Begin();
            Accept(loop);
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
    beast::error_code ec;
    const auto address = asio::ip::make_address(impl_->options.host, ec);
    if (ec) {
        error = "--host " + impl_->options.host + " is not an IP address";
        return false;
    }
    int port = impl_->options.port;
    for (int i = 0; i < loops; ++i) {
        auto loop = std::make_unique<Loop>();
        loop->acceptor = std::make_unique<tcp::acceptor>(loop->ioc);
        tcp::endpoint ep(address, static_cast<unsigned short>(port));
        loop->acceptor->open(ep.protocol(), ec);
        if (!ec) loop->acceptor->set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) {
            // Every loop listens on the same port; the kernel spreads the connections.
            using reuse_port = asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;
            loop->acceptor->set_option(reuse_port(true), ec);
        }
        if (!ec) loop->acceptor->bind(ep, ec);
        if (!ec) loop->acceptor->listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            error = "cannot listen on " + impl_->options.host + ":" + std::to_string(port) + ": " + ec.message();
            Stop();
            return false;
        }
        if (i == 0) port = loop->acceptor->local_endpoint().port();
        impl_->loops.push_back(std::move(loop));
    }
    port_ = port;
    for (auto& loop : impl_->loops) {
        impl_->Accept(*loop);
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
    impl_->loops.clear();
}

}  // namespace tws
