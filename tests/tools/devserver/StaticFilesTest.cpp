/*
 * Checks how a request path is turned into a file of the web folder, and how the server sends that
 * file with its type, coding and tag. The fixture lays out a small folder with a page, a nested
 * script, a hidden file, build leftovers and links that lead in and out, beside a file that must
 * not be reachable. Some tests call the path and Accept-Encoding functions directly; others start
 * a server, which needs ServeWeb before Start, and compare real responses. The last one keeps the
 * tags from its first round of requests and sends them back to get 304 answers.
 */
#include "devserver/StaticFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <fstream>
#include <string>

#include <httplib.h>

#include "devserver/DevServer.h"

namespace fs = std::filesystem;
using devserver::StaticFile;

namespace {

class StaticFilesTest : public ::testing::Test {
protected:
    // The process id and test name in the folder's name keep parallel runs apart. Leftovers of an
    // earlier run are removed first, because create_symlink throws if the link already exists.
    void SetUp() override {
        base = fs::temp_directory_path() / ("pushrun-static-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        root = base / "web";
        fs::create_directories(root / "sub");
        Write(root / "pushrun.html", "<html>page</html>");
        // The explicit length is needed because the text begins with a null byte; without it the
        // string would be empty.
        Write(root / "pushrun.wasm", std::string("\0asm", 4));
        Write(root / "sub" / "a.js", "js");
        Write(root / ".hidden", "secret");
        // These files do exist in the folder, so a 404 for them means that they were refused, not
        // that they were absent.
        for (const char* build : {"CMakeCache.txt", "compile_commands.json", "Makefile", "sub/build.ninja"})
            Write(root / build, "a build folder's own file");
        // The word "outside" is both the name and the content, and the server test searches
        // response bodies for it.
        Write(base / "outside.txt", "outside");
        fs::create_symlink(base / "outside.txt", root / "link-out.txt");
        fs::create_symlink(root / "sub" / "a.js", root / "link-in.js");
    }
    void TearDown() override { fs::remove_all(base); }
    // Makes no folders, so the target's parent must exist already.
    static void Write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }

    fs::path base, root;
};

}  // namespace

TEST_F(StaticFilesTest, ServesFilesInsideTheFolderOnly) {
    // Results come back with links resolved, and the temporary folder may itself lie behind a
    // link, so the expected paths start from the canonical root. For the same reason link-in.js
    // yields the path of sub/a.js.
    const fs::path realRoot = fs::canonical(root);
    EXPECT_EQ(StaticFile(root, "/"), realRoot / "pushrun.html");
    EXPECT_EQ(StaticFile(root, "/pushrun.wasm"), realRoot / "pushrun.wasm");
    EXPECT_EQ(StaticFile(root, "/sub/a.js"), realRoot / "sub" / "a.js");
    EXPECT_EQ(StaticFile(root, "/link-in.js"), realRoot / "sub" / "a.js");
    // A path must start with a slash and name a file. Dot segments are refused even when they stay
    // inside, as in /sub/../pushrun.html, and only "/" stands for a page; another folder such as
    // /sub gives nothing.
    for (const char* refused :
         {"", "pushrun.html", "/../outside.txt", "/sub/../../outside.txt", "/sub/../pushrun.html",
          "/./pushrun.html", "/link-out.txt", "/.hidden", "/sub", "/sub/", "//pushrun.html", "/sub\\a.js",
          "/missing.js", "/%2e%2e/outside.txt"}) {
        EXPECT_FALSE(StaticFile(root, refused).has_value()) << refused;
    }
    // The 17 characters are 13 for /pushrun.html, the null byte and 3 for .js. Code that stopped
    // at the null would find the real page, so the length has to be passed explicitly.
    EXPECT_FALSE(StaticFile(root, std::string_view("/pushrun.html\0.js", 17)).has_value());
    // A root that does not exist gives an empty result and not an exception, although canonical
    // throws for such a path.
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
    // %2E is an encoded dot and %2F an encoded slash, so the first two paths climb out of the
    // folder once decoded.
    for (const char* refused :
         {"/%2E%2E/outside.txt", "/sub/..%2F..%2Foutside.txt", "/link-out.txt", "/nothing", "/CMakeCache.txt",
          "/compile_commands.json", "/Makefile", "/sub/build.ninja"}) {
        const auto r = client.Get(refused);
        ASSERT_TRUE(r) << refused;
        EXPECT_EQ(r->status, 404) << refused;
        EXPECT_EQ(r->body.find("outside"), std::string::npos) << refused;
    }
    // This page is not in the web folder, so a 200 shows that the static files do not hide the
    // server's other routes.
    const auto centre = client.Get("/gamecenter/index.html");
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->status, 200);
    server.Stop();
}

TEST(StaticEncodingTest, AcceptEncodingChoosesACodingByNameOrStarUnlessItsWeightIsZero) {
    struct Case {
        const char* header;
        bool br, gzip;
    };
    // A weight of zero refuses a coding, however it is written (0 or 0.0). A star covers the
    // codings not named, and a named entry wins over it in either order: "*;q=0, br" takes br but
    // not gzip, and "gzip;q=0, *" the reverse. Names match without regard to case but as a whole,
    // so x-gzip does not count as gzip.
    for (const Case& c : std::initializer_list<Case>{{"", false, false},
                                                      {"gzip, deflate, br", true, true},
                                                      {"GZIP", false, true},
                                                      {"br;q=0, gzip;q=0.5", false, true},
                                                      {"br;q=0.0", false, false},
                                                      {"*", true, true},
                                                      {"*;q=0, br", true, false},
                                                      {"gzip;q=0, *", true, false},
                                                      {"identity", false, false},
                                                      {" br ;q=1 , x-gzip", true, false}}) {
        EXPECT_EQ(devserver::AcceptsEncoding(c.header, "br"), c.br) << c.header;
        EXPECT_EQ(devserver::AcceptsEncoding(c.header, "gzip"), c.gzip) << c.header;
    }
}

// The compressed copies made at build time go to browsers that take them, a stale copy never does,
// and a second visit that names the file's tag gets 304 without the bytes.
TEST_F(StaticFilesTest, CompressedCopiesAreChosenByAcceptEncodingAndTagsAnswerNotModified) {
    // The copies hold plain marker texts, not compressed data, so the body alone tells which file
    // was sent.
    Write(root / "pushrun.data", "the data");
    Write(root / "pushrun.data.br", "BR-bytes");
    Write(root / "pushrun.data.gz", "GZ-bytes");
    Write(root / "pushrun.js", "new js");
    Write(root / "pushrun.js.gz", "old gz");
    // The .gz of pushrun.js is from an earlier build.
    fs::last_write_time(root / "pushrun.js.gz", fs::last_write_time(root / "pushrun.js") - std::chrono::hours(1));

    devserver::DevServer server({"resources", {}});
    server.ServeWeb(root);
    const int port = server.Start(0);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    // The client would otherwise try to unpack the marker texts according to Content-Encoding.
    client.set_decompress(false);
    // An empty encoding means that the response has no Content-Encoding header, since
    // get_header_value returns an empty string for an absent one.
    struct Case {
        const char* path;
        const char* accept;
        const char* body;
        const char* encoding;
    };
    std::map<std::string, std::string> tags;
    // With both codings accepted, br wins over gzip. pushrun.js has only the outdated .gz, and
    // pushrun.html has no copy, so both go out plain whatever the client accepts.
    for (const Case& c : std::initializer_list<Case>{{"/pushrun.data", "gzip, deflate, br", "BR-bytes", "br"},
                                                      {"/pushrun.data", "gzip", "GZ-bytes", "gzip"},
                                                      {"/pushrun.data", "", "the data", ""},
                                                      {"/pushrun.data", "br;q=0", "the data", ""},
                                                      {"/pushrun.js", "gzip, br", "new js", ""},
                                                      {"/pushrun.html", "br", "<html>page</html>", ""}}) {
        const auto r = client.Get(c.path, {{"Accept-Encoding", c.accept}});
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, 200) << c.path << " " << c.accept;
        EXPECT_EQ(r->body, c.body) << c.path << " " << c.accept;
        EXPECT_EQ(r->get_header_value("Content-Encoding"), c.encoding) << c.path << " " << c.accept;
        // Expected on plain answers too: a shared cache must know that another client could get
        // different bytes from the same address.
        EXPECT_EQ(r->get_header_value("Vary"), "Accept-Encoding");
        // no-cache lets the browser keep the file but makes it ask again before each use, and that
        // is when the tag saves the transfer.
        EXPECT_EQ(r->get_header_value("Cache-Control"), "no-cache");
        const std::string tag = r->get_header_value("ETag");
        EXPECT_EQ(tag.front(), '"');
        // Each coding's bytes have their own tag.
        const std::string key = std::string(c.path) + " " + c.encoding;
        // The plain pushrun.data is requested twice, with an empty header and with br;q=0, and
        // must carry the same tag both times.
        if (tags.count(key)) {
            EXPECT_EQ(tags[key], tag);
        }
        for (const auto& [other, otherTag] : tags) {
            if (other != key) {
                EXPECT_NE(otherTag, tag) << key << " and " << other;
            }
        }
        tags[key] = tag;
    }

    const std::string tag = tags["/pushrun.data br"];
    // The tag matches alone, within a list, or with the weak prefix W/, because If-None-Match
    // compares weakly; a star matches whatever the current tag is.
    for (const std::string& named : {tag, "\"x\", " + tag, "W/" + tag, std::string("*")}) {
        const auto again = client.Get("/pushrun.data", {{"Accept-Encoding", "br"}, {"If-None-Match", named}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 304) << named;
        EXPECT_EQ(again->body, "") << named;
        EXPECT_EQ(again->get_header_value("ETag"), tag);
    }
    // The tag of the brotli copy does not fit the plain file; a changed file has a new tag.
    const auto plain = client.Get("/pushrun.data", {{"If-None-Match", tag}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    EXPECT_EQ(plain->body, "the data");
    // The new text is four characters longer, so the file's size differs even if its modification
    // time does not.
    Write(root / "pushrun.html", "<html>new page</html>");
    // The key ends in a space because the plain coding is an empty string. "/" serves the same
    // file as /pushrun.html, so the tag from that path applies here.
    const auto changed = client.Get("/", {{"If-None-Match", tags["/pushrun.html "]}});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, "<html>new page</html>");
    server.Stop();
}
