// The web folder served beside the API (--web): media types, HEAD, the
// revalidation answer, pre-compressed siblings, and every path that must not
// reach a file outside the folder.
#include <filesystem>
#include <fstream>

#include "ServerFixture.h"

using namespace server_test;
namespace fs = std::filesystem;

namespace {

// Takes a std::string, whose length is kept apart from its content, so zero bytes are written too;
// binary mode leaves every byte as given.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A site folder like the browser build's, with a secret beside it and links
// that try to lead out of it.
struct Site {
    Site() {
        Write(site / "index.html", "<!doctype html><title>game</title>");
        Write(site / "tumblewick.js", "console.log('js')");
        // The length is given because the content begins with a zero byte: built from the bare
        // literal, the string would be empty.
        Write(site / "tumblewick.wasm", std::string("\0asm\1\0\0\0", 8));
        Write(site / "tumblewick.data", "packed");
        Write(site / "art" / "logo.png", "\x89PNG");
        Write(site / "art" / "index.html", "<p>art</p>");
        Write(site / "notes.unknownext", "x");
        Write(site / ".hidden", "hidden");
        // Lies one level above the served folder, exactly where "../secret.txt" would lead from
        // it.
        Write(root.path() / "secret.txt", "SECRET");
        // Through this link "link-out/secret.txt" names the secret without any dot-dot in the
        // path. escape.txt points at it directly, while alias.js stays within the folder and is
        // expected to be served.
        fs::create_directory_symlink(root.path(), site / "link-out");
        fs::create_symlink(root.path() / "secret.txt", site / "escape.txt");
        fs::create_symlink(site / "tumblewick.js", site / "alias.js");
        // Three different bodies, so the body alone tells which of the files was sent.
        Write(site / "zipped.js", "plain body");
        Write(site / "zipped.js.br", "brotli body");
        Write(site / "zipped.js.gz", "gzip body");
    }
    tws::ServerOptions Options() const {
        tws::ServerOptions o = TestOptions("");
        o.webDir = site.string();
        return o;
    }
    // Has to be declared before `site`, whose initializer calls root.path(); members are
    // initialized in order of declaration, ahead of the constructor's body.
    testing_support::TempDir root;
    fs::path site = root.path() / "site";
};

// The site is created before the server, so the folder exists when the server starts and outlives
// it.
TEST(WebFolder, FilesGoWithTheirMediaTypesBesideTheApi) {
    Site s;
    RunningServer server(s.Options());
    struct Case {
        const char* path;
        const char* type;
        // A std::string rather than a C string, because the wasm body contains zero bytes and its
        // full eight bytes are compared.
        std::string body;
    } cases[] = {
        {"/", "text/html; charset=utf-8", "<!doctype html><title>game</title>"},
        {"/index.html", "text/html; charset=utf-8", "<!doctype html><title>game</title>"},
        {"/tumblewick.js", "text/javascript; charset=utf-8", "console.log('js')"},
        {"/tumblewick.wasm", "application/wasm", std::string("\0asm\1\0\0\0", 8)},
        {"/tumblewick.data", "application/octet-stream", "packed"},
        {"/art/logo.png", "image/png", "\x89PNG"},
        {"/art/", "text/html; charset=utf-8", "<p>art</p>"},
        {"/notes.unknownext", "application/octet-stream", "x"},
        {"/index.html?v=3", "text/html; charset=utf-8", "<!doctype html><title>game</title>"},
        {"/tumble%77ick.js", "text/javascript; charset=utf-8", "console.log('js')"},
        {"/alias.js", "text/javascript; charset=utf-8", "console.log('js')"},  // a link inside the folder
    };
    // The paths also cover a folder answering with its index, a query that plays no part in
    // finding the file, and an escape to decode: %77 is "w", so "/tumble%77ick.js" is
    // tumblewick.js.
    for (const Case& c : cases) {
        const Reply get = Request(server.port(), "GET", c.path);
        EXPECT_EQ(get.status, 200) << c.path;
        EXPECT_EQ(get.body, c.body) << c.path;
        EXPECT_EQ(get.Header("Content-Type"), c.type) << c.path;
        EXPECT_EQ(get.Header("Content-Length"), std::to_string(c.body.size())) << c.path;
        EXPECT_EQ(get.Header("Cache-Control"), "no-cache") << c.path;
        EXPECT_EQ(get.Header("X-Content-Type-Options"), "nosniff") << c.path;

        // HEAD: the same headers and length, no body.
        const Reply head = Request(server.port(), "HEAD", c.path);
        EXPECT_EQ(head.status, 200) << c.path;
        // Request reads until the connection closes, so body bytes sent by mistake after the
        // headers would appear here.
        EXPECT_EQ(head.body, "") << c.path;
        EXPECT_EQ(head.Header("Content-Length"), std::to_string(c.body.size())) << c.path;
        EXPECT_EQ(head.Header("Content-Type"), c.type) << c.path;
        EXPECT_EQ(head.Header("ETag"), get.Header("ETag")) << c.path;
    }

    // A browser that has the file already is told so, without the body.
    const std::string tag = Request(server.port(), "GET", "/tumblewick.wasm").Header("ETag");
    ASSERT_NE(tag, "<none>");
    const Reply again = Request(server.port(), "GET", "/tumblewick.wasm", "", {{"If-None-Match", tag}});
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.body, "");
    // A tag that does not match means the client holds something else, so the whole file is sent
    // again.
    EXPECT_EQ(Request(server.port(), "GET", "/tumblewick.wasm", "", {{"If-None-Match", "\"other\""}}).status, 200);

    // The API and the cloud records answer as without a folder.
    EXPECT_EQ(server.Get("getapkVersion").Header("Content-Type"), "application/json; charset=utf-8");
    // An unknown API path gets the API's 404 although a web folder is being served.
    EXPECT_EQ(Request(server.port(), "GET", "/api/auth/nothing").status, 404);
    EXPECT_EQ(Request(server.port(), "GET", "/db/scores/7.json?auth=cloud-secret-for-tests").body, "null");

    // Only GET and HEAD are files' verbs.
    for (const char* verb : {"POST", "PUT", "DELETE"}) {
        // The file exists, so the 405 is due to the verb and not to the path.
        const Reply r = Request(server.port(), verb, "/index.html");
        EXPECT_EQ(r.status, 405) << verb;
        EXPECT_EQ(r.Header("Allow"), "GET, HEAD") << verb;
    }
}

// The paths try dot-dot segments plain, escaped in both letter cases and mixed with escaped
// slashes or backslashes, then links, a hidden name, a zero byte, broken escapes and folders. All
// have to give the same 404. "/./index.html" is among them although index.html exists: a dot
// segment is refused, not tidied away.
TEST(WebFolder, NoPathReachesAFileOutsideTheFolder) {
    Site s;
    RunningServer server(s.Options());
    for (const char* path : {
             "/../secret.txt",
             "/art/../../secret.txt",
             "/%2e%2e/secret.txt",
             "/%2E%2E%2Fsecret.txt",
             "/art%2f..%2f..%2fsecret.txt",
             "/./index.html",
             "//secret.txt",
             "/link-out/secret.txt",   // a folder link leading out
             "/escape.txt",            // a file link leading out
             "/.hidden",
             "/a%00b",
             "/art%5c..%5c..%5csecret.txt",
             "/%",
             "/%zz",
             "/missing.js",
             "/art",                   // a folder is not a file
             "/zipped.js/",
         }) {
        for (const char* verb : {"GET", "HEAD"}) {
            const Reply r = Request(server.port(), verb, path);
            EXPECT_EQ(r.status, 404) << verb << " " << path;
            // Checked apart from the status, so the secret may not turn up in the text of an error
            // answer either.
            EXPECT_EQ(r.body.find("SECRET"), std::string::npos) << path;
        }
    }
    // An absolute path in the request line is not a way out either.
    const Reply absolute = Request(server.port(), "", "", "", {},
                                   "GET " + (s.root.path() / "secret.txt").string() + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_NE(absolute.status, 200);
    EXPECT_EQ(absolute.body.find("SECRET"), std::string::npos);
}

// Brotli wins when both encodings are accepted, even if it is listed last. "br;q=0" rules it out,
// so "br;q=0, gzip;q=0.5" gets the gzip file, and a client that names neither gets the plain one.
// The media type remains that of the script, never that of the compressed file.
TEST(WebFolder, PreCompressedSiblingsGoToClientsThatTakeThem) {
    Site s;
    RunningServer server(s.Options());
    struct Case {
        const char* accept;
        const char* body;
        const char* encoding;
    } cases[] = {
        {"", "plain body", "<none>"},
        {"gzip, deflate, br", "brotli body", "br"},
        {"gzip", "gzip body", "gzip"},
        {"br;q=0, gzip;q=0.5", "gzip body", "gzip"},
        {"identity", "plain body", "<none>"},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> h;
        // The empty row sends no Accept-Encoding header at all, which differs from sending a blank
        // one.
        if (*c.accept) h["Accept-Encoding"] = c.accept;
        const Reply r = Request(server.port(), "GET", "/zipped.js", "", h);
        EXPECT_EQ(r.status, 200) << c.accept;
        EXPECT_EQ(r.body, c.body) << c.accept;
        EXPECT_EQ(r.Header("Content-Encoding"), c.encoding) << c.accept;
        EXPECT_EQ(r.Header("Content-Type"), "text/javascript; charset=utf-8") << c.accept;
        // Expected on the plain answer too: a cache that stored it without Vary could hand it to
        // clients that accept other encodings.
        EXPECT_EQ(r.Header("Vary"), "Accept-Encoding") << c.accept;
    }
    // The siblings differ in their tags, so a cache never mixes them up.
    EXPECT_NE(Request(server.port(), "GET", "/zipped.js", "", {{"Accept-Encoding", "br"}}).Header("ETag"),
              Request(server.port(), "GET", "/zipped.js").Header("ETag"));
    // tumblewick.js has no compressed siblings, so its answer does not depend on the header and
    // carries no Vary.
    EXPECT_EQ(Request(server.port(), "GET", "/tumblewick.js", "", {{"Accept-Encoding", "br"}}).Header("Vary"), "<none>");
}

// Uses ReferenceServer directly because RunningServer expects its start to succeed. The database
// path is therefore given here, and the error has to name the option at fault.
TEST(WebFolder, AFolderThatIsNotThereStopsTheStart) {
    testing_support::TempDir dir;
    tws::ServerOptions o = TestOptions("sqlite:" + (dir.path() / "s.sqlite3").string());
    o.webDir = (dir.path() / "no-such-site").string();
    tws::ReferenceServer server(o);
    std::string error;
    EXPECT_FALSE(server.Start(error));
    EXPECT_NE(error.find("--web"), std::string::npos) << error;
}

}  // namespace
