/*
 * Answers GET and HEAD requests with files from one folder. Open must run first, as it fixes the
 * canonical root that lookups are measured against. Serve then decodes the URL path, lets Resolve
 * turn it into a real file inside that root, picks a compressed sibling if the client takes one,
 * and replies with 304, headers alone or the whole content. Serve and Resolve are const and keep
 * their working state in locals, so requests share nothing but the root.
 */
#include "StaticFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tws {

namespace {

std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which a plain char above 0x7f
    // can have.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Gives the digit's value, or -1 for a character that is not hexadecimal.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding of a URL path; false on a broken escape.
bool DecodePath(const std::string& in, std::string& out) {
    // Decodes exactly once, before Resolve checks the names, so "%2e%2e" is judged as "..".
    // "%252e" becomes the literal text "%2e". A plus sign stays a plus sign.
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Both digits must exist: "%4" at the end of the path is refused.
        if (i + 2 >= in.size()) return false;
        const int hi = Hex(in[i + 1]), lo = Hex(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // "%41" gives 4 * 16 + 1 = 65, the letter A. The extra 2 below skips the digits, and the
        // loop's own step moves past them.
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// True when the Accept-Encoding header allows `coding` (a q of 0 refuses it).
bool Accepts(const std::string& header, const std::string& coding) {
    // The first item naming the coding decides, and a coding that is not listed is refused. Items
    // are lowercased before comparing, so coding must be passed in lowercase.
    size_t start = 0;
    while (start <= header.size()) {
        const size_t end = std::min(header.find(',', start), header.size());
        const std::string item = Lower(Trim(header.substr(start, end - start)));
        const size_t semi = item.find(';');
        if (Trim(item.substr(0, semi)) == coding) {
            if (semi == std::string::npos) return true;
            std::string params = item.substr(semi + 1);
            // Blanks are removed so that "q = 0" reads like "q=0".
            params.erase(std::remove_if(params.begin(), params.end(), [](char c) { return c == ' ' || c == '\t'; }),
                         params.end());
            if (params.rfind("q=", 0) != 0) return true;
            // "gzip;q=0.5" is accepted and "gzip;q=0" is not. A first parameter other than q
            // counts as acceptance.
            return std::strtod(params.c_str() + 2, nullptr) > 0;
        }
        start = end + 1;
    }
    return false;
}

bool ReadWhole(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    // Size and type are taken from the open descriptor, so they describe the file being read even
    // if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.resize(size_t(st.st_size));
        size_t got = 0;
        while (ok && got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            // A read of 0 before the expected size means the file shrank; failing avoids sending
            // the zero bytes that resize put there.
            if (n <= 0) ok = false;
            else got += size_t(n);
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

// Stores the folder with links and relative parts resolved, because Resolve compares it with paths
// that realpath has also resolved. On failure the root is left unchanged.
bool StaticFiles::Open(const std::string& dir, std::string& error) {
    char resolved[PATH_MAX];
    struct stat st {};
    if (!::realpath(dir.c_str(), resolved) || ::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "--web " + dir + " is not a folder";
        return false;
    }
    root_ = resolved;
    if (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    return true;
}

std::string StaticFiles::MediaType(const std::string& name) {
    static const std::pair<const char*, const char*> types[] = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
    };
    // Lowercasing lets "LOGO.PNG" match ".png". The dot belongs to each suffix, so "app.mjs" is
    // not taken for ".js".
    const std::string lower = Lower(name);
    for (auto& [ext, type] : types) {
        const size_t n = std::strlen(ext);
        if (lower.size() > n && lower.compare(lower.size() - n, n, ext) == 0) return type;
    }
    return "application/octet-stream";  // the game's packed data file among others
}

// Expects a decoded path. The names are checked first as text, then the real location is checked
// after links are followed; file is set only when both pass.
bool StaticFiles::Resolve(const std::string& urlPath, std::string& file) const {
    if (urlPath.empty() || urlPath[0] != '/') return false;
    // Every segment a plain, visible name: no "..", ".", hidden files, empty
    // segments ("//" would make an absolute path), backslashes or NULs.
    size_t start = 1;
    // Using <= gives a trailing slash one more round: for "/a/" the last segment starts at 3, the
    // length, comes out empty and is refused.
    while (start <= urlPath.size()) {
        const size_t end = std::min(urlPath.find('/', start), urlPath.size());
        const std::string seg = urlPath.substr(start, end - start);
        // The explicit length 2 keeps the NUL in the search set; without it the string would end
        // after the backslash. A NUL would otherwise cut the path short at realpath.
        if (seg.empty() || seg[0] == '.' || seg.find_first_of(std::string("\\\0", 2)) != std::string::npos)
            return false;
        for (unsigned char c : seg)
            if (c < 0x20 || c == 0x7f) return false;
        start = end + 1;
    }
    const std::string joined = root_ + urlPath;
    char resolved[PATH_MAX];
    if (!::realpath(joined.c_str(), resolved)) return false;
    // The character after the root must be a slash, so with root "/srv/web" a link to
    // "/srv/web2/x" is refused although the prefix matches.
    const std::string real = resolved;
    // A link that leads out of the folder is not served.
    if (real.size() <= root_.size() + 1 || real.compare(0, root_.size(), root_) != 0 || real[root_.size()] != '/')
        return false;
    struct stat st {};
    // A folder is refused here, so "/docs" gives 404 while "/docs/" is looked up as its
    // index.html.
    if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    file = real;
    return true;
}

StaticFiles::Reply StaticFiles::Serve(const std::string& method, const std::string& target,
                                      const std::string& acceptEncoding, const std::string& ifNoneMatch) const {
    Reply r;
    // Fills the shared reply and returns a copy. HEAD keeps the length of the text it would have
    // received but no body.
    auto plain = [&](int status, const std::string& text) {
        r.status = status;
        r.contentType = "text/plain; charset=utf-8";
        r.contentLength = text.size();
        if (method != "HEAD") r.body = text;
        return r;
    };
    if (method != "GET" && method != "HEAD") {
        r.headers.push_back({"Allow", "GET, HEAD"});
        return plain(405, "Only GET and HEAD are served here\n");
    }
    std::string path;
    // The query is cut off before decoding, so an escaped "%3F" remains part of the file name.
    if (!DecodePath(target.substr(0, target.find_first_of("?#")), path)) return plain(404, "Not found\n");
    if (!path.empty() && path.back() == '/') path += "index.html";

    std::string file;
    if (!Resolve(path, file)) return plain(404, "Not found\n");

    // A pre-compressed sibling made by the build goes to clients that take it.
    std::string sent = file, encoding;
    bool hasSibling = false;
    // With both siblings present and accepted, br wins because it is tried first; the client's q
    // values do not rank them. The loop goes on after a sibling the client refuses, since its
    // existence alone matters for Vary below.
    for (const char* coding : {"br", "gzip"}) {
        std::string sibling;
        if (!Resolve(path + (std::strcmp(coding, "br") == 0 ? ".br" : ".gz"), sibling)) continue;
        hasSibling = true;
        if (encoding.empty() && Accepts(acceptEncoding, coding)) {
            encoding = coding;
            sent = sibling;
        }
    }

    struct stat st {};
    if (::stat(sent.c_str(), &st) != 0) return plain(404, "Not found\n");
    // The tag joins size and modification time in nanoseconds, both in hex, with the coding
    // appended so compressed and plain content never share one. A 4096-byte br file modified at
    // second 1 gets "1000-3b9aca00-br". The longest result is 40 characters.
    char tag[80];
    std::snprintf(tag, sizeof tag, "\"%llx-%llx%s%s\"", static_cast<unsigned long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ULL +
                      static_cast<unsigned long long>(st.st_mtim.tv_nsec),
                  encoding.empty() ? "" : "-", encoding.c_str());

    // Typed by the requested path, not the file sent, so "app.js" stays JavaScript when
    // "app.js.br" goes out.
    r.contentType = MediaType(path);
    // The names of the build's files stay the same from one build to the next,
    // so browsers keep them but ask again each time (a 304 costs little).
    r.headers.push_back({"Cache-Control", "no-cache"});
    r.headers.push_back({"ETag", tag});
    r.headers.push_back({"X-Content-Type-Options", "nosniff"});
    // Sent even with the plain file, so a shared cache does not hand one client's coding to
    // another.
    if (hasSibling) r.headers.push_back({"Vary", "Accept-Encoding"});
    if (!encoding.empty()) r.headers.push_back({"Content-Encoding", encoding});

    // The header may list several tags. A leading W/ is dropped, as a weak match is enough for a
    // 304, and "*" matches whatever file was found. An empty header makes one pass and matches
    // nothing.
    bool matched = false;
    for (size_t start = 0; start <= ifNoneMatch.size();) {
        const size_t end = std::min(ifNoneMatch.find(',', start), ifNoneMatch.size());
        std::string t = Trim(ifNoneMatch.substr(start, end - start));
        if (t.rfind("W/", 0) == 0) t = t.substr(2);
        if (t == "*" || t == tag) matched = true;
        start = end + 1;
    }
    if (matched) {
        r.status = 304;
        return r;
    }
    r.status = 200;
    // HEAD reports the size from stat without opening the file.
    r.contentLength = size_t(st.st_size);
    if (method == "HEAD") return r;
    if (!ReadWhole(sent, r.body)) return plain(404, "Not found\n");
    // The file may have changed since stat, so the length follows the bytes actually read.
    r.contentLength = r.body.size();
    return r;
}

}  // namespace tws
