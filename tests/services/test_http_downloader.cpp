// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/update/http_downloader.h"

#include "tests/services/http_test_server.h"
#include "tests/services/test_authority.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <ifaddrs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace {

using namespace Pyxen;
using HttpTest::CServer;
using HttpTest::Reply;

// The tests of the protocol talk to a plain server on this machine.
class CPlainDownloader : public CSimpleHTTPDownloader {
public:
    // The first value turns TLS off; the second names an additional CA file, which plain HTTP has
    // no use for.
    CPlainDownloader() { setTransport({false, ""}); }
};

// What one getToMemory call left behind. handedOut keeps a null body apart from an empty string,
// which body alone could not show.
struct Fetched {
    int32_t result = -1;
    std::string body;
    bool handedOut = false;
};

// Runs one request to memory and takes over the buffer it hands out. The path goes in as an
// argument of "%s", so a percent sign in it is not read as a format.
Fetched fetch(CSimpleHTTPDownloader& downloader, int port, const char* path, HTTPProgressCallback callback = nullptr,
              void* user = nullptr, const char* host = "127.0.0.1") {
    Fetched fetched;
    char* body = nullptr;
    // Starts at -1 so that the check for 0 below proves that the downloader itself set the size
    // when it gave no body.
    int32_t size = -1;
    fetched.result = downloader.getToMemory(host, port, "%s", &body, &size, callback, user, path);
    if (body) {
        fetched.handedOut = true;
        fetched.body.assign(body, size_t(size));
        // The terminator lies one past the size, so the buffer must hold size + 1 bytes. A reader
        // that treats the reply as a C string depends on it.
        EXPECT_EQ(body[size], 0) << "the body ends with a NUL";
        // The buffer belongs to the caller and is released with free(), so the downloader has to
        // allocate it with malloc() or a relative of it.
        std::free(body);
    } else {
        EXPECT_EQ(size, 0);
    }
    return fetched;
}

TEST(HTTPDownloader, FetchesABodyAndSendsThePathWithItsSpacesEncodedInCRLFLines) {
    CServer server;
    server.add({HttpTest::ok("UPDATE=1\nURL=x")});
    CPlainDownloader downloader;
    // The path has no leading slash, because the downloader puts one in front. Only the space
    // changes here: "A B" is sent as "A%20B", while "?", "=" and "&" stay as they are.
    const Fetched fetched = fetch(downloader, server.port(), "update_available.php?WEB_ID=A B&V=1.5.8");
    EXPECT_EQ(fetched.result, 0);
    EXPECT_EQ(fetched.body, "UPDATE=1\nURL=x");
    ASSERT_EQ(server.requests().size(), 1u);
    // The whole request is compared, so an additional header, a bare LF or a missing blank line at
    // the end would fail here.
    EXPECT_EQ(
        server.requests()[0],
        "GET /update_available.php?WEB_ID=A%20B&V=1.5.8 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

TEST(HTTPDownloader, RepliesEndAsTheirHeadersSay) {
    // Longer than the 65000 bytes that a reply without a length may fill, so the row that uses it
    // shows where reading stops.
    const std::string big(70000, 'x');
    struct Case {
        const char* name;
        std::string reply;
        int32_t result;
        std::string body;
        bool handedOut;
    };
    // Result 0 goes with a body except for the empty one, which succeeds and still hands out
    // nothing. A caller therefore cannot take result 0 as proof that the pointer is set.
    const Case cases[] = {
        {"lower-case length", HttpTest::ok("abc", true, "content-length"), 0, "abc", true},
        {"no length is read until the close, at most 65000 bytes", HttpTest::ok(big, false), 0, big.substr(0, 65000),
         true},
        {"a body cut short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", 1, "", false},
        {"a longer body than announced", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nabcdef", 0, "ab", true},
        {"an empty body hands nothing out", HttpTest::ok(""), 0, "", false},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", 1, "", false},
        {"a redirect is never followed", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\n\r\n", 1, "", false},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", 1, "", false},
        {"no status line", "Content-Length: 3\r\n\r\nabc", 1, "", false},
        {"a status that is no number", "HTTP/1.1 OK\r\n\r\nabc", 1, "", false},
        {"a length past the limit", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nabc", 1, "", false},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc", 1, "", false},
        {"a header line past 512 bytes", "HTTP/1.1 200 OK\r\nX: " + std::string(600, 'y') + "\r\n\r\nabc", 1, "",
         false},
        {"headers past 16 KiB",
         "HTTP/1.1 200 OK\r\n" +
             [] {
                 std::string lines;
                 // Each line is 10 + 40 + 2 = 52 bytes, well below the 512 of a single line, but
                 // 400 of them make 20800 bytes, past the 16384 allowed for all headers. Only the
                 // total can refuse this reply.
                 for (int i = 0; i < 400; ++i)
                     lines += "X-Filler: " + std::string(40, 'z') + "\r\n";
                 return lines;
             }() +
             "\r\n",
         1, "", false},
        {"the connection closes inside the headers", "HTTP/1.1 200 OK\r\nContent-Le", 1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has a server of its own, so a reply that a failing row leaves behind cannot
        // answer the next one.
        CServer server;
        server.add({c.reply});
        CPlainDownloader downloader;
        const Fetched fetched = fetch(downloader, server.port(), "p");
        EXPECT_EQ(fetched.result, c.result);
        EXPECT_EQ(fetched.handedOut, c.handedOut);
        EXPECT_EQ(fetched.body, c.body);
    }
}

TEST(HTTPDownloader, ARefusedConnectionOrAnUnknownHostFails) {
    // The probe lends a port number and is gone at the end of its block, so the fetch below meets
    // a port on which the probe no longer listens.
    int freePort = 0;
    {
        CServer probe;
        freePort = probe.port();
    }
    CPlainDownloader downloader;
    EXPECT_EQ(fetch(downloader, freePort, "p").result, 1);
    char* body = nullptr;
    int32_t size = 0;
    // The top-level name "invalid" is reserved and does not resolve, so this fails at the lookup,
    // before a connection is tried.
    EXPECT_EQ(downloader.getToMemory("no-such-host.invalid", 80, "p", &body, &size, nullptr, nullptr), 1);
    EXPECT_EQ(body, nullptr);
}

TEST(HTTPDownloader, AServerThatStallsTimesOut) {
    CServer server;
    // Three of the 100 announced bytes arrive, then the server holds the connection open for 3000
    // ms. The receive timeout of 200 ms set below runs out long before that.
    server.add({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc", {}, 0, std::chrono::milliseconds(3000)});
    CPlainDownloader downloader;
    downloader.setReceiveTimeout(200);
    const Fetched fetched = fetch(downloader, server.port(), "p");
    EXPECT_EQ(fetched.result, 1);
}

// The callback and its record in one: record() gets the Events object back through the user
// pointer. The counters let a test see how far the request came, and goAhead decides whether the
// body may be fetched.
struct Events {
    static int32_t record(void* user, int32_t event, int32_t zero, float value, void* none) {
        auto* self = static_cast<Events*>(user);
        EXPECT_EQ(zero, 0);
        EXPECT_EQ(none, nullptr);
        if (event == kHTTPEventHeaders) {
            ++self->headerCalls;
            // 1 lets the download go on. 0 leaves the request waiting, and the question can come
            // again, which is why headerCalls may pass 1.
            return self->goAhead ? 1 : 0;
        }
        if (event == kHTTPEventProgress)
            self->progress.push_back(value);
        if (event == kHTTPEventComplete)
            ++self->completes;
        return 0;
    }
    // These two are atomic because the stop test runs the request on another thread and reads
    // headerCalls meanwhile. The plain members below are read only after fetch() has returned.
    std::atomic<bool> goAhead{true};
    std::atomic<int> headerCalls{0};
    std::vector<float> progress;
    int completes = 0;
};

// In pieces or in one piece between two polls, the progress rises to the end before completion.
TEST(HTTPDownloader, ReportsTheGoAheadQuestionProgressAndCompletion) {
    struct Case {
        const char* what;
        std::chrono::milliseconds pause;
        std::size_t chunk;
    };
    // The first case sends the 4000 bytes as four chunks of 1000 with pauses of 20 ms; the second,
    // with chunk size 0, sends them in one go.
    for (const Case& c : {Case{"in pieces", std::chrono::milliseconds(20), 1000}, Case{"at once", {}, 0}}) {
        SCOPED_TRACE(c.what);
        CServer server;
        server.add({HttpTest::ok(std::string(4000, 'a')), c.pause, c.chunk});
        CPlainDownloader downloader;
        Events events;
        const Fetched fetched = fetch(downloader, server.port(), "p", &Events::record, &events);
        EXPECT_EQ(fetched.result, 0);
        EXPECT_EQ(fetched.body.size(), 4000u);
        // At least one rather than exactly one: the question may be repeated before the answer
        // takes effect.
        EXPECT_GE(events.headerCalls.load(), 1);
        EXPECT_EQ(events.completes, 1);
        // Has to end the test when nothing was reported, since back() below must not be called on
        // an empty vector.
        ASSERT_FALSE(events.progress.empty());
        // Equal neighbours are allowed; only a step backwards fails.
        for (std::size_t i = 1; i < events.progress.size(); ++i)
            EXPECT_GE(events.progress[i], events.progress[i - 1]);
        EXPECT_EQ(events.progress.back(), 1.0f);
    }
}

TEST(HTTPDownloader, AStopEndsARequestThatWaitsForItsGoAheadOrForTheNetwork) {
    // In the first round the whole reply is there but the callback keeps answering 0. In the
    // second the callback agrees, and 98 of the 100 announced bytes never come.
    for (bool waitForGoAhead : {true, false}) {
        SCOPED_TRACE(waitForGoAhead ? "go-ahead" : "network");
        CServer server;
        // The server keeps the connection open until it is stopped: only the stop ends the request.
        constexpr auto kUntilStopped = std::chrono::minutes(10);
        if (waitForGoAhead)
            server.add({HttpTest::ok("abc"), {}, 0, kUntilStopped});
        else
            server.add({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab", {}, 0, kUntilStopped});
        CPlainDownloader downloader;
        Events events;
        events.goAhead = !waitForGoAhead;
        // Holds the kernel's id of the worker thread, which awaitThreadAsleep() needs. The worker
        // stores it before it calls fetch(), so it is set by the time the server has seen a
        // request.
        std::atomic<pid_t> fetching{0};
        // The future is declared after the server, the downloader and the events. A future from
        // std::async waits for its thread when it is destroyed, so these objects outlive the
        // thread that uses them.
        auto running = std::async(std::launch::async, [&] {
            fetching = gettid();
            return fetch(downloader, server.port(), "p", &Events::record, &events).result;
        });
        // The request waits: asked for its go-ahead, or asleep on the network.
        ASSERT_TRUE(testing_support::waitUntil([&] { return !server.requests().empty(); }));
        // Each case waits for its own state, so that the stop meets the request where the case
        // wants it and not at some earlier step.
        if (waitForGoAhead)
            ASSERT_TRUE(testing_support::waitUntil([&] { return events.headerCalls.load() >= 1; }));
        else
            ASSERT_TRUE(testing_support::awaitThreadAsleep(fetching));
        // Called from this thread while the request runs on the other one, so stopAll() has to
        // work across threads and wake a request that sleeps on the network.
        downloader.stopAll();
        // Waits with a limit first, because get() on its own would block for as long as the
        // request did.
        ASSERT_EQ(running.wait_for(testing_support::kGenerousDeadline), std::future_status::ready);
        EXPECT_EQ(running.get(), 1);
    }
}

// Downloads into a fresh folder. The name of the saved file and the path of the request are
// separate arguments, so a test can change the first while the server is still asked for
// "/f/Setup.exe".
class HTTPDownloaderFile : public ::testing::Test {
protected:
    int32_t download(const std::string& reply, const char* name = "Setup.exe") {
        server.add({reply});
        // The string is used again for each download; clearing it keeps the path of an earlier
        // success from showing up after a failure.
        saved.clear();
        // The name is dereferenced without a check, so tests may pass only names that
        // fromAddress() accepts.
        return downloader.getToFile("127.0.0.1", server.port(), "%s", folder.path().c_str(),
                                    *CDownloadName::fromAddress(name), &saved, nullptr, nullptr, "/f/Setup.exe");
    }
    static std::string contentOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // Lists everything in the folder, so a partial file left under another name would show too.
    // The names are sorted because a directory iterator gives them in no fixed order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testing_support::TempFolder folder;
    CServer server;
    CPlainDownloader downloader;
    std::string saved;
};

TEST_F(HTTPDownloaderFile, SavesTheWholeBodyAsANewFileThatCannotBeRun) {
    EXPECT_EQ(download(HttpTest::ok("installer bytes")), 0);
    EXPECT_EQ(saved, folder / "Setup.exe");
    EXPECT_EQ(contentOf(saved), "installer bytes");
    // The saved file is the only entry: no temporary file stays beside it.
    EXPECT_EQ(entries(), std::vector<std::string>{"Setup.exe"});
    // The path with its leading slash is sent as given: two slashes after GET.
    EXPECT_EQ(server.requests()[0].rfind("GET //f/Setup.exe HTTP/1.1\r\n", 0), 0u);
    using std::filesystem::perms;
    // The owner can read the file, but none of the three execute bits is set, whatever the name
    // says about its content.
    const perms mode = std::filesystem::status(saved).permissions();
    EXPECT_NE(mode & perms::owner_read, perms::none);
    EXPECT_EQ(mode & (perms::owner_exec | perms::group_exec | perms::others_exec), perms::none);
}

TEST_F(HTTPDownloaderFile, NeverWritesOverOrThroughWhatIsThere) {
    testing_support::TempFolder elsewhere;
    const std::string victim = elsewhere / "notes.txt";
    std::ofstream(victim) << "my notes";
    std::ofstream(folder / "Setup.exe") << "my own Setup.exe";
    // A link of the next free name must not carry the download elsewhere.
    std::filesystem::create_symlink(victim, folder / "Setup (2).exe");
    // This link points to nothing. A check that follows links would call the name free, and
    // opening it for writing would then create the file in the other folder. With names 1 to 3
    // taken, the download has to land on "Setup (4).exe".
    std::filesystem::create_symlink(elsewhere / "missing", folder / "Setup (3).exe");

    EXPECT_EQ(download(HttpTest::ok("installer bytes")), 0);
    EXPECT_EQ(saved, folder / "Setup (4).exe");
    EXPECT_EQ(contentOf(saved), "installer bytes");
    EXPECT_EQ(contentOf(folder / "Setup.exe"), "my own Setup.exe");
    EXPECT_EQ(contentOf(victim), "my notes");
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "missing"));
    // Numbering belongs to the name: "x.tar.gz" is still free and gets no number, and the second
    // download of it gets 2.
    EXPECT_EQ(download(HttpTest::ok("next"), "x.tar.gz"), 0);
    EXPECT_EQ(saved, folder / "x.tar.gz");
    EXPECT_EQ(download(HttpTest::ok("again"), "x.tar.gz"), 0);
    EXPECT_EQ(saved, folder / "x (2).tar.gz");
}

// Stricter than a fetch to memory: a reply without a length and an empty body both succeed there
// and fail here, since without a length a whole file cannot be told from one that was cut.
TEST_F(HTTPDownloaderFile, AnIncompleteOrRefusedReplyFailsAndLeavesNothing) {
    const std::string big(70000, 'x');
    struct Case {
        const char* name;
        std::string reply;
    };
    const Case cases[] = {
        {"no length", HttpTest::ok(big, false)},
        {"a short no-length reply", HttpTest::ok("abc", false)},
        {"cut short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\n" + big.substr(0, 40000)},
        {"an empty body", HttpTest::ok("")},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n"},
        {"a server error", "HTTP/1.1 500 Oops\r\nContent-Length: 3\r\n\r\nabc"},
        {"closed inside the headers", "HTTP/1.1 200 OK\r\nContent-Le"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(download(c.reply), 1);
        EXPECT_EQ(saved, "");
        // The folder carries over from row to row, so it must be empty after each one. The row cut
        // at 40000 of 70000 bytes shows that what had already arrived is removed.
        EXPECT_TRUE(entries().empty());
    }
}

TEST_F(HTTPDownloaderFile, AFolderThatCannotBeWrittenIsReported) {
    server.add({HttpTest::ok("abc")});
    const std::string missing = folder / "missing";
    // The result is 2 rather than 1, so a caller can tell a folder it cannot write to from a
    // request that failed.
    EXPECT_EQ(downloader.getToFile("127.0.0.1", server.port(), "p", missing.c_str(),
                                   *CDownloadName::fromAddress("x.zip"), &saved, nullptr, nullptr),
              2);
    EXPECT_EQ(saved, "");
    // Shows that the missing folder was not created either.
    EXPECT_TRUE(entries().empty());
}

// ---- HTTPS -----------------------------------------------------------------------------------

// An IPv4 address of this machine that is not a loopback one (host order), or 0 when it has none.
uint32_t outsideAddress() {
    ifaddrs* all = nullptr;
    if (::getifaddrs(&all) != 0)
        return 0;
    uint32_t found = 0;
    // Stops at the first match, because found is then no longer 0.
    for (ifaddrs* each = all; each != nullptr && found == 0; each = each->ifa_next) {
        // An interface can have no address at all, so the pointer is tested before its family is
        // read.
        if (each->ifa_addr == nullptr || each->ifa_addr->sa_family != AF_INET)
            continue;
        const uint32_t address = ntohl(reinterpret_cast<sockaddr_in*>(each->ifa_addr)->sin_addr.s_addr);
        if ((address >> 24) != 127)
            found = address;
    }
    ::freeifaddrs(all);
    return found;
}

std::string dotted(uint32_t address) {
    in_addr in{htonl(address)};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in, text, sizeof text);
    return text;
}

// A server whose certificate the test's own root signed; only a client that trusts that root,
// and asks for a name the certificate gives, receives anything.
class HTTPSDownloader : public ::testing::Test {
protected:
    // Runs after the members are built, in the order they are declared: caFile needs folder, and
    // writing the file needs authority as well.
    HTTPSDownloader() { authority.writeCertificate(caFile); }

    testing_support::TempFolder folder;
    HttpTest::CTestAuthority authority;
    const std::string caFile = folder / "test-root.pem";
    CSimpleHTTPDownloader downloader;
};

TEST_F(HTTPSDownloader, TrustsOnlyAServerWhoseCertificateChainsToATrustedRootAndNamesTheHost) {
    // A second root with a key of its own. Trusting it must not help, since it did not sign the
    // server's certificate.
    HttpTest::CTestAuthority stranger("Someone Else's Root");
    const std::string strangerFile = folder / "stranger.pem";
    stranger.writeCertificate(strangerFile);
    struct Case {
        const char* name;
        const char* certifiedNames;
        std::string extraCAFile;
        int32_t result;
        bool connects;
    };
    // The roots are read before connecting, so a CA file that cannot be read never connects.
    const Case cases[] = {
        {"the test's root trusted", "IP:127.0.0.1,DNS:localhost", caFile, 0, true},
        {"the system's roots alone", "IP:127.0.0.1,DNS:localhost", "", 1, true},
        {"another root trusted", "IP:127.0.0.1,DNS:localhost", strangerFile, 1, true},
        {"a certificate for another host", "DNS:update.elsewhere.example", caFile, 1, true},
        {"a certificate for another address", "IP:127.0.0.2", caFile, 1, true},
        {"a CA file that is not there", "IP:127.0.0.1", folder / "missing.pem", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SSL_CTX* context = authority.serverContext(c.certifiedNames);
        CServer server(context);
        // The server goes on using the context after this, so it has to hold a reference of its
        // own; this call gives back only the test's.
        SSL_CTX_free(context);
        server.add({HttpTest::ok("UPDATE=1")});
        // One downloader serves all rows, so each row has to replace the CA file that the row
        // before it set.
        downloader.setTransport({true, c.extraCAFile});
        const Fetched fetched = fetch(downloader, server.port(), "update_available.php");
        EXPECT_EQ(fetched.result, c.result);
        EXPECT_EQ(fetched.body, c.result == 0 ? "UPDATE=1" : "");
        // A server that is not trusted never sees the request.
        EXPECT_EQ(server.requests().size(), c.result == 0 ? 1u : 0u);
        // Tells a refused handshake from a request that never started: four rows fail after
        // connecting, and only the unreadable CA file fails before.
        EXPECT_EQ(server.wasConnected(), c.connects);
    }
}

TEST_F(HTTPSDownloader, AsksByNameWhenTheCertificateGivesTheName) {
    SSL_CTX* context = authority.serverContext("DNS:localhost");
    CServer server(context);
    SSL_CTX_free(context);
    server.add({HttpTest::ok("by name")});
    downloader.setTransport({true, caFile});
    const Fetched fetched = fetch(downloader, server.port(), "p", nullptr, nullptr, "localhost");
    EXPECT_EQ(fetched.result, 0);
    EXPECT_EQ(fetched.body, "by name");
}

TEST_F(HTTPSDownloader, ARepliesEndIsTakenOnlyFromTheServersOwnClose) {
    SSL_CTX* context = authority.serverContext("IP:127.0.0.1");
    CServer server(context);
    SSL_CTX_free(context);
    downloader.setTransport({true, caFile});
    // Without a length only the end of the connection marks the end of the body. Over TLS that end
    // has to be announced by the close alert.
    HttpTest::Reply ended{HttpTest::ok("whole", false)};
    server.add(ended);
    EXPECT_EQ(fetch(downloader, server.port(), "p").body, "whole");
    // A connection dropped without the close alert may have been cut on the way.
    HttpTest::Reply dropped{HttpTest::ok("cut", false)};
    dropped.abruptClose = true;
    server.add(dropped);
    // The same kind of reply as the one taken above, so the missing alert alone makes it fail.
    EXPECT_EQ(fetch(downloader, server.port(), "p").result, 1);
}

TEST_F(HTTPSDownloader, SavesADownloadThatArrivedWhole) {
    SSL_CTX* context = authority.serverContext("IP:127.0.0.1");
    CServer server(context);
    SSL_CTX_free(context);
    downloader.setTransport({true, caFile});
    server.add({HttpTest::ok("installer bytes")});
    std::string saved;
    // Over TLS too, the folder and the name decide where the file goes, and the body must reach
    // its announced length.
    EXPECT_EQ(downloader.getToFile("127.0.0.1", server.port(), "%s", folder.path().c_str(),
                                   *CDownloadName::fromAddress("Setup.exe"), &saved, nullptr, nullptr, "/Setup.exe"),
              0);
    EXPECT_EQ(saved, folder / "Setup.exe");
    std::ifstream in(saved, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "installer bytes");
}

TEST(HTTPDownloaderPlain, SpeaksPlainHTTPOnlyToThisMachinesLoopback) {
    const uint32_t outside = outsideAddress();
    if (outside == 0)
        GTEST_SKIP() << "this machine has no address outside the loopback network";
    // No TLS context, and bound to the outside address instead of the loopback one, so a plain
    // request would get its answer here if it were sent.
    CServer server(nullptr, outside);
    server.add({HttpTest::ok("not for plain eyes")});
    CPlainDownloader downloader;
    const Fetched fetched = fetch(downloader, server.port(), "p", nullptr, nullptr, dotted(outside).c_str());
    EXPECT_EQ(fetched.result, 1);
    EXPECT_TRUE(server.requests().empty()) << "nothing is sent in the clear";

    // The same downloader then succeeds on the loopback address, so the refusal above came from
    // the address and not from its settings.
    CServer local;
    local.add({HttpTest::ok("local")});
    EXPECT_EQ(fetch(downloader, local.port(), "p").body, "local");
}

} // namespace
