#pragma once
#include <string>
#include <utility>
#include <vector>

namespace tws {

// A folder of static files served beside the API (the browser build of the
// game). Only regular files inside the folder are served: a path with "..",
// an empty or hidden segment, a backslash or a NUL, or one that resolves
// through a link to somewhere outside, is answered 404 like a missing file.
class StaticFiles {
public:
    struct Reply {
        int status = 404;
        std::string contentType;
        std::string body;                 // empty for HEAD
        size_t contentLength = 0;         // of the full body, HEAD included
        std::vector<std::pair<std::string, std::string>> headers;
    };

    // False with `error` when `dir` is not a readable folder.
    bool Open(const std::string& dir, std::string& error);
    bool enabled() const { return !root_.empty(); }

    // `target` is the request's path and query; `acceptEncoding` and
    // `ifNoneMatch` the request's headers of those names.
    Reply Serve(const std::string& method, const std::string& target, const std::string& acceptEncoding,
                const std::string& ifNoneMatch) const;

    // The media type sent for a file name.
    static std::string MediaType(const std::string& name);

private:
    // The file's full path when `urlPath` names a regular file inside the folder.
    bool Resolve(const std::string& urlPath, std::string& file) const;
    std::string root_;  // canonical, without a trailing slash
};

}  // namespace tws
