// The desktop install and the .deb package, built from this build tree: the
// files land where desktops look, the desktop entry and the AppStream file
// validate, the icons are real PNGs of their size, and the package names its
// dependencies and installs (simulated) on this machine.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ImageCodec.h"
#include "support/HeadlessSession.h"

namespace fs = std::filesystem;
using testing_support::TempDir;

namespace {

const fs::path kBuildDir = fs::path(TW_BINARY_PATH).parent_path();
constexpr const char* kAppId = "org.tumblewick.Tumblewick";

// Runs a command (no shell input from outside the test) and returns its exit
// code, with everything it printed in `out`.
int RunCommand(const std::string& command, std::string* out = nullptr) {
    std::string text;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) text.append(buf.data(), n);
    const int status = pclose(p);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(Packaging, InstallPutsEveryFileWhereDesktopsLookAndTheyValidate) {
    TempDir prefix;
    std::string out;
    ASSERT_EQ(RunCommand("cmake --install " + Quote(kBuildDir) + " --prefix " + Quote(prefix.path()), &out), 0) << out;

    const fs::path root = prefix.path();
    EXPECT_TRUE(fs::is_regular_file(root / "bin/tumblewick"));
    const fs::path desktop = root / "share/applications" / (std::string(kAppId) + ".desktop");
    const fs::path metainfo = root / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml");
    ASSERT_TRUE(fs::is_regular_file(desktop));
    ASSERT_TRUE(fs::is_regular_file(metainfo));

    EXPECT_EQ(RunCommand("desktop-file-validate " + Quote(desktop), &out), 0) << out;
    EXPECT_EQ(out, "") << "warnings from desktop-file-validate";
    EXPECT_EQ(RunCommand("appstreamcli validate --no-net " + Quote(metainfo), &out), 0) << out;

    for (int size : {64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = root / "share/icons/hicolor" / dir / "apps" / (std::string(kAppId) + ".png");
        ASSERT_TRUE(fs::is_regular_file(icon));
        auto decoded = tw::DecodeImage(ReadBytes(icon));
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.picture->width, size);
        EXPECT_EQ(decoded.picture->height, size);
        // Transparent corners, an opaque middle: an icon, not a screenshot.
        EXPECT_EQ(decoded.picture->Pixel(0, 0)[3], 0);
        EXPECT_EQ(decoded.picture->Pixel(size / 2, size / 2)[3], 255);
    }
}

TEST(Packaging, DebPackageHasTheFilesAndDependenciesAndInstalls) {
    TempDir work;
    std::string out;
    ASSERT_EQ(RunCommand("cpack -G DEB --config " + Quote(kBuildDir / "CPackConfig.cmake") + " -B " + Quote(work.path()), &out),
              0)
        << out;
    fs::path deb;
    for (auto& e : fs::directory_iterator(work.path()))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << out;
    EXPECT_EQ(deb.filename().string().rfind("tumblewick_", 0), 0u);

    ASSERT_EQ(RunCommand("dpkg-deb -c " + Quote(deb), &out), 0) << out;
    for (const char* f : {"./usr/bin/tumblewick", "./usr/share/applications/org.tumblewick.Tumblewick.desktop",
                          "./usr/share/metainfo/org.tumblewick.Tumblewick.metainfo.xml",
                          "./usr/share/icons/hicolor/64x64/apps/org.tumblewick.Tumblewick.png",
                          "./usr/share/icons/hicolor/512x512/apps/org.tumblewick.Tumblewick.png"})
        EXPECT_NE(out.find(f), std::string::npos) << f << " missing from\n" << out;

    ASSERT_EQ(RunCommand("dpkg-deb -f " + Quote(deb) + " Depends", &out), 0) << out;
    for (const char* dep : {"libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libsqlite3-0", "libcurl4", "fonts-dejavu-core"})
        EXPECT_NE(out.find(dep), std::string::npos) << dep << " not declared in: " << out;

    // apt resolves the package and its dependencies against this machine.
    ASSERT_EQ(RunCommand("apt-get install --simulate " + Quote(deb), &out), 0) << out;
    EXPECT_NE(out.find("Inst tumblewick"), std::string::npos) << out;
}
