// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/update/http_downloader.h"

#include "tests/services/http_test_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace {

using namespace Pyxen;
using HttpTest::CServer;
using HttpTest::Reply;

// What one request produced. handedOut tells a null body from an empty string, which body alone
// cannot, and the -1 shows a result that was never set.
struct Fetched {
    int32_t result = -1;
    std::string body;
    bool handedOut = false;
};

// Runs one blocking request against the loopback server, copies the body into a string and
// releases the original, so tests own no raw memory. It also checks that a missing body comes with
// a size of 0; the -1 start shows whether the downloader set it.
Fetched fetch(CSimpleHTTPDownloader& downloader, int port, const char* path,
              HTTPProgressCallback callback = nullptr, void* user = nullptr) {
    Fetched fetched;
    char* body = nullptr;
    int32_t size = -1;
    // The path is the argument for "%s" and not the format itself, so a percent sign in it is not
    // taken as a conversion.
    fetched.result = downloader.getToMemory("127.0.0.1", port, "%s", &body, &size, callback, user, path);
    if (body) {
        fetched.handedOut = true;
        fetched.body.assign(body, size_t(size));
        // The terminator lies one past the reported size, so size does not count it.
        EXPECT_EQ(body[size], 0) << "the body ends with a NUL";
        std::free(body);
    } else {
        EXPECT_EQ(size, 0);
    }
    return fetched;
}

TEST(HTTPDownloader, FetchesABodyAndSendsThePathWithItsSpacesEncoded) {
    CServer server;
    server.add({HttpTest::ok("UPDATE=1\nURL=x")});
    CSimpleHTTPDownloader downloader;
    const Fetched fetched = fetch(downloader, server.port(), "update_available.php?WEB_ID=A B&V=1.5.8");
    EXPECT_EQ(fetched.result, 0);
    EXPECT_EQ(fetched.body, "UPDATE=1\nURL=x");
    ASSERT_EQ(server.requests().size(), 1u);
    // The downloader adds the leading slash and encodes the space, but leaves the query's ?, = and
    // & alone. Header lines end in a bare newline, and the test server takes the newline before
    // the final CRLF as the end of the request.
    EXPECT_EQ(server.requests()[0],
              "GET /update_available.php?WEB_ID=A%20B&V=1.5.8 HTTP/1.1\nHost: 127.0.0.1\nConnection: close\n\r\n");
}

TEST(HTTPDownloader, RepliesEndAsTheirHeadersSay) {
    const std::string big(70000, 'x');
    // One scripted reply and its outcome. Result 0 does not promise a body: an empty one succeeds
    // with nothing handed out.
    struct Case {
        const char* name;
        std::string reply;
        int32_t result;
        std::string body;
        bool handedOut;
    };
    const Case cases[] = {
        {"lower-case length", HttpTest::ok("abc", true, "content-length"), 0, "abc", true},
        {"no length is cut at 65000 bytes", HttpTest::ok(big, false), 0, big.substr(0, 65000), true},
        {"a shorter body than announced", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", 0, "abc", true},
        {"a longer body than announced", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabcdef", 0, "ab", true},
        {"an empty body hands nothing out", HttpTest::ok(""), 0, "", false},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", 1, "", false},
        {"a redirect is never followed", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n", 1, "", false},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", 1, "", false},
        {"no status line", "Content-Length: 3\r\n\r\nabc", 1, "", false},
        {"a status that is no number", "HTTP/1.1 OK\r\n\r\nabc", 1, "", false},
        {"a length past the limit", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nabc", 1, "", false},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc", 1, "", false},
        {"a header line past 512 bytes", "HTTP/1.1 200 OK\r\nX: " + std::string(600, 'y') + "\r\n\r\nabc", 1, "", false},
        {"headers past 16 KiB", "HTTP/1.1 200 OK\r\n" + [] {
             // 400 lines of 52 bytes make 20800, past the 16384 limit, while each line stays far
             // below 512 bytes, so only the total can cause the refusal.
             std::string lines;
             for (int i = 0; i < 400; ++i)
                 lines += "X-Filler: " + std::string(40, 'z') + "\r\n";
             return lines;
         }() + "\r\n", 1, "", false},
        {"the connection closes inside the headers", "HTTP/1.1 200 OK\r\nContent-Le", 1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server for each case keeps an unused reply from reaching the next one.
        CServer server;
        server.add({c.reply});
        CSimpleHTTPDownloader downloader;
        const Fetched fetched = fetch(downloader, server.port(), "p");
        EXPECT_EQ(fetched.result, c.result);
        EXPECT_EQ(fetched.handedOut, c.handedOut);
        EXPECT_EQ(fetched.body, c.body);
    }
}

TEST(HTTPDownloader, ARefusedConnectionOrAnUnknownHostFails) {
    int freePort = 0;
    {
        // The probe obtains a port from the system and closes its listener at the end of the
        // block, leaving a port number on which it no longer listens.
        CServer probe;
        freePort = probe.port();
    }
    CSimpleHTTPDownloader downloader;
    EXPECT_EQ(fetch(downloader, freePort, "p").result, 1);
    char* body = nullptr;
    int32_t size = 0;
    // The .invalid domain is reserved and never resolves, so this fails at the name lookup.
    EXPECT_EQ(downloader.getToMemory("no-such-host.invalid", 80, "p", &body, &size, nullptr, nullptr), 1);
    EXPECT_EQ(body, nullptr);
}

TEST(HTTPDownloader, AServerThatStallsTimesOut) {
    CServer server;
    // Three of 100 bytes arrive and the connection then stays open for 3 seconds, well past the
    // 200 ms timeout. Unlike a short body ended by a close, which counts as success, a stall fails
    // the request.
    server.add({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc", {}, 0, std::chrono::milliseconds(3000)});
    CSimpleHTTPDownloader downloader;
    downloader.setReceiveTimeout(200);
    const Fetched fetched = fetch(downloader, server.port(), "p");
    EXPECT_EQ(fetched.result, 1);
}

// Records callbacks. The callback is a static function, so the object travels through the user
// pointer.
struct Events {
    static int32_t record(void* user, int32_t event, int32_t zero, float value, void* none) {
        auto* self = static_cast<Events*>(user);
        EXPECT_EQ(zero, 0);
        EXPECT_EQ(none, nullptr);
        if (event == kHTTPEventHeaders) {
            ++self->headerCalls;
            // Zero does not refuse the request but keeps it waiting, as the stop test below relies
            // on. The question can come more than once, so tests only expect at least one call.
            return self->goAhead ? 1 : 0;
        }
        if (event == kHTTPEventProgress)
            self->progress.push_back(value);
        if (event == kHTTPEventComplete)
            ++self->completes;
        return 0;
    }
    std::atomic<bool> goAhead{true};
    std::atomic<int> headerCalls{0};
    // These two are not atomic; they may be read only after the request has returned.
    std::vector<float> progress;
    int completes = 0;
};

TEST(HTTPDownloader, ReportsTheGoAheadQuestionProgressAndCompletion) {
    CServer server;
    // Four chunks of 1000 bytes with 20 ms pauses spread the body out, so progress can be reported
    // along the way.
    server.add({HttpTest::ok(std::string(4000, 'a')), std::chrono::milliseconds(20), 1000});
    CSimpleHTTPDownloader downloader;
    Events events;
    const Fetched fetched = fetch(downloader, server.port(), "p", &Events::record, &events);
    EXPECT_EQ(fetched.result, 0);
    EXPECT_EQ(fetched.body.size(), 4000u);
    EXPECT_GE(events.headerCalls.load(), 1);
    EXPECT_EQ(events.completes, 1);
    ASSERT_FALSE(events.progress.empty());
    // Equal neighbours are allowed; progress must only never go back or pass 1.
    for (std::size_t i = 1; i < events.progress.size(); ++i)
        EXPECT_GE(events.progress[i], events.progress[i - 1]);
    EXPECT_LE(events.progress.back(), 1.0f);
}

TEST(HTTPDownloader, AStopEndsARequestThatWaitsForItsGoAheadOrForTheNetwork) {
    for (bool waitForGoAhead : {true, false}) {
        SCOPED_TRACE(waitForGoAhead ? "go-ahead" : "network");
        CServer server;
        if (waitForGoAhead)
            server.add({HttpTest::ok("abc"), {}, 0, std::chrono::milliseconds(3000)});
        else
            server.add({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab", {}, 0, std::chrono::milliseconds(3000)});
        CSimpleHTTPDownloader downloader;
        Events events;
        events.goAhead = !waitForGoAhead;
        // The future is declared last and so destroyed first. If an assertion leaves the test
        // early, its destructor waits for the request while the server, downloader and events
        // still exist.
        auto running = std::async(std::launch::async, [&] {
            return fetch(downloader, server.port(), "p", &Events::record, &events).result;
        });
        // A recorded request proves that the connection is up and the request was sent. The
        // further 100 ms let the client reach the wait that the stop must break.
        while (server.requests().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        downloader.stopAll();
        // The server holds the connection for 3 seconds, so an end within 2 seconds must come from
        // the stop and not from the server closing.
        ASSERT_EQ(running.wait_for(std::chrono::seconds(2)), std::future_status::ready);
        EXPECT_EQ(running.get(), 1);
    }
}

// Gives each test a scratch folder and removes it with all its contents, even after a failed
// assertion. The process id in the name keeps test programs running at the same time apart.
class HTTPDownloaderFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("corvane-http-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(HTTPDownloaderFile, WritesTheWholeBodyAndOnlyThenNamesTheTarget) {
    CServer server;
    server.add({HttpTest::ok("installer bytes")});
    CSimpleHTTPDownloader downloader;
    const std::string target = (folder / "Setup.exe").string();
    EXPECT_EQ(downloader.getToFile("127.0.0.1", server.port(), "%s", target.c_str(), nullptr, nullptr, "/f/Setup.exe"), 0);
    std::ifstream in(target, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "installer bytes");
    // No partial file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));
    // The path with its leading slash is sent as given: two slashes after GET.
    EXPECT_EQ(server.requests()[0].rfind("GET //f/Setup.exe HTTP/1.1\n", 0), 0u);
    EXPECT_FALSE(std::filesystem::status(target).permissions() == std::filesystem::perms::none);
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none) << "a download is never made runnable";
}

TEST_F(HTTPDownloaderFile, NoBodyWritesNothingAndAnUnwritableTargetIsReported) {
    CServer server;
    // The replies are used up in order, one per call below: an empty body gives 0 and no file, a
    // body that cannot be stored gives 2, and a failed request gives 1.
    server.add({HttpTest::ok("")});
    server.add({HttpTest::ok("abc")});
    server.add({"HTTP/1.1 500 Oops\r\n\r\n"});
    CSimpleHTTPDownloader downloader;
    const std::string target = (folder / "empty.bin").string();
    EXPECT_EQ(downloader.getToFile("127.0.0.1", server.port(), "p", target.c_str(), nullptr, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(target));
    // The parent folder does not exist. The empty check after the call shows that it was not
    // created and that no partial file was left.
    const std::string unwritable = (folder / "missing" / "x.bin").string();
    EXPECT_EQ(downloader.getToFile("127.0.0.1", server.port(), "p", unwritable.c_str(), nullptr, nullptr), 2);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(downloader.getToFile("127.0.0.1", server.port(), "p", target.c_str(), nullptr, nullptr), 1);
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
