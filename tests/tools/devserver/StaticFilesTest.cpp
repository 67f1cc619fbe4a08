/*
 * Checks which request paths StaticFile turns into a file of the web folder and which it refuses,
 * then the same through a running server. The fixture builds a new folder for each test, with a
 * page, a wasm file, a hidden file, links pointing inside and outside, and a file beside the
 * folder that must stay out of reach. The first test calls the function directly; the second adds
 * HTTP decoding, content types and the server's other routes.
 */
#include "devserver/StaticFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <httplib.h>

#include "devserver/DevServer.h"

namespace fs = std::filesystem;
using devserver::StaticFile;

namespace {

class StaticFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        base = fs::temp_directory_path() / ("pushrun-static-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        root = base / "web";
        fs::create_directories(root / "sub");
        Write(root / "pushrun.html", "<html>page</html>");
        // The length is given because the content starts with a zero byte, which would otherwise
        // end the string at once.
        Write(root / "pushrun.wasm", std::string("\0asm", 4));
        Write(root / "sub" / "a.js", "js");
        Write(root / ".hidden", "secret");
        Write(base / "outside.txt", "outside");
        fs::create_symlink(base / "outside.txt", root / "link-out.txt");
        fs::create_symlink(root / "sub" / "a.js", root / "link-in.js");
    }
    void TearDown() override { fs::remove_all(base); }
    static void Write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }

    fs::path base, root;
};

}  // namespace

TEST_F(StaticFilesTest, ServesFilesInsideTheFolderOnly) {
    // The results are paths with links resolved. The temporary folder may itself lie behind a
    // link, so the expected paths need the resolved root as well.
    const fs::path realRoot = fs::canonical(root);
    EXPECT_EQ(StaticFile(root, "/"), realRoot / "pushrun.html");
    EXPECT_EQ(StaticFile(root, "/pushrun.wasm"), realRoot / "pushrun.wasm");
    EXPECT_EQ(StaticFile(root, "/sub/a.js"), realRoot / "sub" / "a.js");
    EXPECT_EQ(StaticFile(root, "/link-in.js"), realRoot / "sub" / "a.js");
    // The function takes a decoded path, so "%2e%2e" is just a name that does not exist. Even
    // "/sub/../pushrun.html", which would stay inside, is refused for its dots.
    for (const char* refused :
         {"", "pushrun.html", "/../outside.txt", "/sub/../../outside.txt", "/sub/../pushrun.html",
          "/./pushrun.html", "/link-out.txt", "/.hidden", "/sub", "/sub/", "//pushrun.html", "/sub\\a.js",
          "/missing.js", "/%2e%2e/outside.txt"}) {
        EXPECT_FALSE(StaticFile(root, refused).has_value()) << refused;
    }
    // The 17 characters include a zero byte after the first 13. File functions that take C strings
    // would stop there and open pushrun.html.
    EXPECT_FALSE(StaticFile(root, std::string_view("/pushrun.html\0.js", 17)).has_value());
    EXPECT_FALSE(StaticFile(base / "missing", "/pushrun.html").has_value());
}

TEST_F(StaticFilesTest, TheServerAnswersWithTheFileAndItsTypeNextToItsOtherRoutes) {
    devserver::DevServer server({"resources", {}});
    server.ServeWeb(root);
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    const auto wasm = client.Get("/pushrun.wasm");
    ASSERT_TRUE(wasm);
    EXPECT_EQ(wasm->status, 200);
    EXPECT_EQ(wasm->body, std::string("\0asm", 4));
    EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
    const auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "<html>page</html>");
    // Here the encoded dots and slashes are decoded by the server before the lookup, and still
    // lead to 404.
    for (const char* refused :
         {"/%2E%2E/outside.txt", "/sub/..%2F..%2Foutside.txt", "/link-out.txt", "/nothing"}) {
        const auto r = client.Get(refused);
        ASSERT_TRUE(r) << refused;
        EXPECT_EQ(r->status, 404) << refused;
        EXPECT_EQ(r->body.find("outside"), std::string::npos) << refused;
    }
    // A route of the server's own keeps working when a web folder is served from "/".
    const auto centre = client.Get("/gamecenter/index.html");
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->status, 200);
    server.Stop();
}
