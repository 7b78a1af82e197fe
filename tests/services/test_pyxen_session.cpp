// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/update/pyxen_session.h"

#include "framework/core/folders.h"
#include "framework/core/registry.h"
#include "framework/ui/message_box.h"
#include "tests/services/http_test_server.h"
#include "tests/services/test_authority.h"
#include "tests/support/services/manual_session_clock.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace Pyxen;
using HttpTest::CServer;
using testing_support::CManualClock;

TEST(PyxenTexts, RepliesVersionsAndNumbersAreRead) {
    // Mixes what the reader has to accept: spaces and a second "=" before a value, CRLF and bare
    // LF line ends, and a last line with no line end.
    const char reply[] = "PRODUCT_PAGE = = https://example.org/p\r\nUPDATE=1\r\nURL=http://h/f/Setup.exe\nEMPTY=";
    // The length leaves out the terminating NUL of the array, as for a body whose size is known.
    const CKeyValueReader values(reply, int32_t(sizeof reply - 1));
    EXPECT_EQ(values.getValue("PRODUCT_PAGE"), "https://example.org/p");
    EXPECT_EQ(values.getValue("URL"), "http://h/f/Setup.exe");
    EXPECT_EQ(values.getValue("EMPTY"), "");
    EXPECT_EQ(values.getValue("MISSING"), "");
    EXPECT_TRUE(values.getBool("UPDATE"));
    EXPECT_FALSE(values.getBool("URL"));
    // A null text counts as empty even when the length says 12.
    EXPECT_EQ(CKeyValueReader(nullptr, 12).getValue("UPDATE"), "");
    // The length bounds the search: a key past it is not found.
    EXPECT_EQ(CKeyValueReader(reply, 10).getValue("UPDATE"), "");

    char version[32];
    formatVersionCode(version, sizeof version, 0x010508);
    EXPECT_STREQ(version, "1.5.8");
    // Each byte is one part, printed by its hexadecimal digits: 0x12 comes out as "12" and not as
    // 18, and leading zeros go, so 0x010508 above is "1.5.8".
    formatVersionCode(version, sizeof version, 0x123456);
    EXPECT_STREQ(version, "12.34.56");

    // Reading stops at the first character that is no digit. Text that does not start with one
    // gives 0, the same as a stored "0".
    EXPECT_EQ(parseDecimal("1734567890 seconds"), 1734567890);
    EXPECT_EQ(parseDecimal("x12"), 0);
    EXPECT_EQ(parseDecimal(""), 0);
    EXPECT_GT(parseDecimal("99999999999999999999999"), 0); // stops before it overflows
}

// Counts what the session reports. ownPrompt picks the path of an offered update: true leads to
// showUpdateAvailable(), false to the message box that the fixture counts.
class CRecordingListener : public IPyxenSessionListener {
public:
    bool wantsOwnPrompt() override { return ownPrompt; }
    void* getOwnerWindow() override { return nullptr; }
    void showUpdateAvailable() override { ++prompts; }
    void setDownloadProgress(float fraction) override { progress.push_back(fraction); }
    void downloadFinished() override { ++finished; }
    void downloadFailed() override { ++failed; }
    bool ownPrompt = false;
    int prompts = 0;
    std::vector<float> progress;
    // Atomic, so that the end of a download can be reported from a thread other than the test's.
    std::atomic<int> finished{0};
    std::atomic<int> failed{0};
};

// Ties a session to a local server, a clock moved by hand and a home folder of its own. A test
// queues replies, makes a session, steps it with run() and then looks at the requests, the stored
// time and the download folder.
class PyxenSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        boxes = 0;
        // The handler keeps a pointer to this fixture, so TearDown() has to take it out before the
        // fixture is gone.
        setMessageBoxHandler([this](const MessageBoxRequest&) {
            ++boxes;
            return answer;
        });
        // Tests run side by side in processes of their own: each keeps its own preferences.
        name = std::string("Corvane Update ") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        key = registryKeyPath(kRegistryVendor, name.c_str());
        // The test server speaks plain HTTP, which only a loopback address is asked in.
        writeRegistryString(key.c_str(), "UpdateServer", "http://127.0.0.1");
        writeRegistryString(key.c_str(), "UpdateServerPort", std::to_string(server.port()).c_str());
        // A last check at time 0 is long past, so a check is due unless a test sets another time.
        setLastCheck(0);
    }
    void TearDown() override { setMessageBoxHandler({}); }

    void setLastCheck(uint64_t seconds) {
        writeUserRegistryString(key.c_str(), "LastUpdateCheck", std::to_string(seconds).c_str());
    }
    // A missing value reads as "0", so "never stored" and "stored as 0" look the same to a test.
    uint64_t lastCheck() {
        std::string value;
        readUserRegistryString(key.c_str(), "LastUpdateCheck", value, "0");
        return uint64_t(parseDecimal(value.c_str()));
    }
    std::unique_ptr<CPyxenSession> makeSession() {
        auto session = std::make_unique<CPyxenSession>();
        // The clock goes in before init(), so the session has the test's time from its setup on.
        // The values given to init() and interfaceName come back in the query that the check
        // sends.
        session->setClock(&clock);
        session->init(name.c_str(), "CORVANE", 0x010508);
        session->interfaceName = "VST3";
        return session;
    }
    // Steps the session as its view's timer does until it stops changing (threads included).
    void run(CPyxenSession& session, IPyxenSessionListener* listener) {
        // Eight rounds of 600 ms make 4800 ms of the manual clock. Waiting for the threads in each
        // round lets the next process() call see their result, so no real time has to pass. Only
        // ms moves here, and tests go on comparing the stored time with seconds.
        for (int i = 0; i < 8; ++i) {
            session.process(listener);
            clock.ms += 600;
            session.waitForThreads();
        }
    }

    // The address of a file on the test server, as the server would name it.
    std::string onServer(const std::string& path) const { return "127.0.0.1:" + std::to_string(server.port()) + path; }
    std::string desktop(const std::string& name) const { return CPyxenSession::downloadFolder() + "/" + name; }
    static std::string contentOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    std::vector<std::string> desktopEntries() const {
        std::vector<std::string> names;
        // With an error code the iterator of a folder that does not exist is simply at its end, so
        // a download folder that was never made gives an empty list instead of an exception.
        std::error_code none;
        for (const auto& entry : std::filesystem::directory_iterator(CPyxenSession::downloadFolder(), none))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order of the members matters: homeRoot takes its value from home, and since members are
    // destroyed in reverse, the variable is restored before the folder goes.
    testing_support::TempFolder home;
    testing_support::ScopedEnvironment homeRoot{Core::kHomeRootVariable, home.path()};
    testing_support::ScopedEnvironment checking{CPyxenSession::kCheckSwitchVariable, "1"};
    CServer server;
    CManualClock clock;
    std::string name;
    std::string key;
    int boxes = 0;
    // Tests that want the download have to set kAnswerYes; otherwise the box declines it.
    int answer = kAnswerNo;
};

TEST_F(PyxenSessionTest, ACheckComesOnlyAfterTwentyTwoHours) {
    // 22 hours are 79200 seconds. At exactly that age no request is made; one second more and it
    // is.
    for (uint64_t age : {uint64_t(79200), uint64_t(79201)}) {
        SCOPED_TRACE(age);
        setLastCheck(clock.seconds - age);
        server.add({HttpTest::ok("UPDATE=0\n")});
        // The server keeps its requests across both rounds, so each round looks at the difference.
        const std::size_t before = server.requests().size();
        auto session = makeSession();
        run(*session, nullptr);
        EXPECT_TRUE(session->isIdle());
        EXPECT_EQ(server.requests().size(), before + (age > 79200 ? 1 : 0));
    }
    ASSERT_EQ(server.requests().size(), 1u);
    // rfind() with position 0 can match only at the start, so the comparison with 0 means "begins
    // with".
    EXPECT_EQ(server.requests()[0].rfind("GET /update_available.php?WEB_ID=CORVANE&VERSION=1.5.8&INTERFACE=VST3&"
                                         "PLATFORM=LINUX_64 HTTP/1.1\r\n",
                                         0),
              0u);
}

TEST_F(PyxenSessionTest, NoUpdateFinishesWithoutAPromptAndKeepsTheProductPage) {
    server.add({HttpTest::ok("PRODUCT_PAGE=https://example.org/corvane\r\nUPDATE=0\r\n")});
    auto session = makeSession();
    CRecordingListener listener;
    run(*session, &listener);
    EXPECT_TRUE(session->isIdle());
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(listener.prompts, 0);
    // The page survives in the cache for the next session.
    auto next = makeSession();
    EXPECT_EQ(next->getProductPage(), "https://example.org/corvane");
}

TEST_F(PyxenSessionTest, EveryAnsweredCheckStoresItsTimeSoTheSameDayAsksOnce) {
    struct Case {
        const char* name;
        std::string reply;
        bool stored;
    };
    // The stored time depends on whether the server answered, not on whether the answer was
    // useful: an empty body and a refused address count, a status of 500 does not.
    const Case cases[] = {
        {"no update", HttpTest::ok("UPDATE=0\r\n"), true},
        {"an empty answer", HttpTest::ok(""), true},
        {"an update we would not download", HttpTest::ok("UPDATE=1\nURL=elsewhere.example/Setup.exe\n"), true},
        {"a server error", "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLastCheck(0);
        server.add({c.reply});
        if (!c.stored)
            server.add({HttpTest::ok("UPDATE=0\n")}); // for the asking again
        const std::size_t before = server.requests().size();
        auto session = makeSession();
        run(*session, nullptr);
        EXPECT_TRUE(session->isIdle());
        EXPECT_EQ(lastCheck(), c.stored ? clock.seconds : 0u);
        // Gives up the role of the process's checker; while this session held it, the later one
        // would not ask.
        session.reset();

        // A new process later that day.
        clock.seconds += 6 * 3600;
        auto later = makeSession();
        run(*later, nullptr);
        EXPECT_EQ(server.requests().size(), before + (c.stored ? 1 : 2));
        later.reset();
        // Puts the clock back, so that each row starts at the same time.
        clock.seconds -= 6 * 3600;
    }
}

TEST_F(PyxenSessionTest, AnAcceptedUpdateIsDownloadedToTheDesktopAndNeverRun) {
    const std::string address = onServer("/files/Corvane Setup.exe");
    // Replies are used in the order they were added: this one answers the check, the next one the
    // download.
    server.add({HttpTest::ok("UPDATE=1\nURL=http://" + address + "\n")});
    server.add({HttpTest::ok("the installer")});
    answer = kAnswerYes;
    auto session = makeSession();
    CRecordingListener listener;
    run(*session, &listener);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(session->getInstallerAddress(), address);
    EXPECT_EQ(session->getDownloadName(), "Corvane Setup.exe");
    const std::string target = session->getDownloadedFile();
    EXPECT_EQ(target, desktop("Corvane Setup.exe"));
    EXPECT_EQ(contentOf(target), "the installer");
    EXPECT_EQ(listener.finished.load(), 1);
    EXPECT_EQ(lastCheck(), clock.seconds);
    ASSERT_EQ(server.requests().size(), 2u);
    // The path keeps its own slash behind the one the downloader adds, which makes two, and the
    // space that the saved file name keeps is sent as "%20".
    EXPECT_EQ(server.requests()[1].rfind("GET //files/Corvane%20Setup.exe HTTP/1.1\r\n", 0), 0u);
}

TEST_F(PyxenSessionTest, ADesktopFileOfTheInstallersNameIsLeftByteForByte) {
    // The home folder is new and empty, so the download folder has to be made before a file can be
    // put there.
    std::filesystem::create_directories(CPyxenSession::downloadFolder());
    std::ofstream(desktop("Setup.exe"), std::ios::binary) << "my own Setup.exe";
    server.add({HttpTest::ok("UPDATE=1\nURL=" + onServer("/Setup.exe") + "\n")});
    server.add({HttpTest::ok("the installer")});
    answer = kAnswerYes;
    auto session = makeSession();
    CRecordingListener listener;
    run(*session, &listener);
    EXPECT_EQ(listener.finished.load(), 1);
    // getDownloadedFile() has to give the name really used, not the one the server asked for.
    EXPECT_EQ(session->getDownloadedFile(), desktop("Setup (2).exe"));
    EXPECT_EQ(contentOf(desktop("Setup (2).exe")), "the installer");
    EXPECT_EQ(contentOf(desktop("Setup.exe")), "my own Setup.exe");
}

TEST_F(PyxenSessionTest, ADownloadCutShortOrWithoutALengthIsNotFinishedAndLeavesNothing) {
    struct Case {
        const char* name;
        std::string reply;
    };
    const Case cases[] = {
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n" + std::string(5000, 'x')},
        {"no length", HttpTest::ok(std::string(20000, 'x'), false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before has stored its check time, so without this no second check would be due.
        setLastCheck(0);
        server.add({HttpTest::ok("UPDATE=1\nURL=" + onServer("/Setup.exe") + "\n")});
        server.add({c.reply});
        answer = kAnswerYes;
        auto session = makeSession();
        CRecordingListener listener;
        run(*session, &listener);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(listener.finished.load(), 0);
        EXPECT_EQ(listener.failed.load(), 1) << "the listener hears that it ended";
        EXPECT_EQ(session->getDownloadedFile(), "");
        EXPECT_EQ(desktopEntries(), std::vector<std::string>{});
        // SetUp() runs once per test and not per row, so the count is cleared here.
        boxes = 0;
    }
}

TEST_F(PyxenSessionTest, ADeclinedUpdateStoresTheCheckTimeAndAnOwnPromptIsAsked) {
    server.add({HttpTest::ok("UPDATE=1\nURL=" + onServer("/x.exe") + "\n")});
    auto session = makeSession();
    CRecordingListener listener;
    run(*session, &listener);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(session->isIdle());
    EXPECT_EQ(lastCheck(), clock.seconds);
    session.reset(); // the next session becomes the process's checker

    setLastCheck(0);
    server.add({HttpTest::ok("UPDATE=1\nURL=" + onServer("/x.exe") + "\n")});
    auto own = makeSession();
    // From here the listener asks the user itself, so the count of boxes stays at the 1 of the
    // first half.
    listener.ownPrompt = true;
    run(*own, &listener);
    EXPECT_EQ(listener.prompts, 1);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(own->isIdle()); // waiting for the listener's answer
}

TEST_F(PyxenSessionTest, TheServerNamesOnlyAnInstallerFileOfItsOwnHostAndPort) {
    const std::string port = std::to_string(server.port());
    struct Case {
        std::string address;
        const char* name; // null: no update is offered
    };
    const Case cases[] = {
        {"127.0.0.1:" + port + "/a/Setup.exe?x=1", "Setup.exe"},
        {"http://127.0.0.1:" + port + "/a\\..\\b.exe", "b.exe"},
        {"127.0.0.1:" + port + "/a/../", nullptr},
        {"127.0.0.1:" + port + "/.bashrc", nullptr},
        {"127.0.0.1:" + port, nullptr},
        {"127.0.0.1:" + port + "/Corvane%20Update.desktop", nullptr},
        {"127.0.0.1:" + port + "/notes.txt", nullptr},
        {"127.0.0.1:" + port + "/install.sh", nullptr},
        {"127.0.0.1/Setup.exe", nullptr},
        {"127.0.0.1:" + std::to_string(server.port() + 1) + "/Setup.exe", nullptr},
        {"localhost:" + port + "/Setup.exe", nullptr},
        {"user@127.0.0.1:" + port + "/Setup.exe", nullptr},
        {"https://127.0.0.1:" + port + "/Setup.exe", nullptr},
        {"file:///etc/passwd", nullptr},
    };
    CRecordingListener listener;
    listener.ownPrompt = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        server.add({HttpTest::ok("UPDATE=1\nURL=" + c.address + "\n")});
        setLastCheck(0);
        // The listener is shared by all rows and its count only grows, so each row compares with
        // the value before it.
        const int prompts = listener.prompts;
        auto session = makeSession();
        run(*session, &listener);
        EXPECT_EQ(listener.prompts - prompts, c.name ? 1 : 0);
        EXPECT_EQ(session->isIdle(), c.name == nullptr);
        EXPECT_EQ(session->getDownloadName(), c.name ? c.name : "");
        // An update not offered cannot be fetched by answering anyway.
        session->answerUpdate(true, &listener);
        // For the two offered rows the answer above starts a download, which must end before the
        // session goes and the next row queues its reply.
        session->waitForThreads();
        session->clearListener();
    }
    EXPECT_EQ(listener.finished.load(), 0);
    EXPECT_EQ(listener.failed.load(), 2) << "only the two offered installers were asked for, and the server had none";
    // Neither the refused addresses nor the two failed downloads leave a file.
    EXPECT_EQ(desktopEntries(), std::vector<std::string>{});
}

// A server named without a scheme is asked over HTTPS; its certificate must chain to a root the
// machine trusts, or to the one of the "UpdateCAFile" preference, and the installer comes the
// same way.
TEST_F(PyxenSessionTest, TheCheckAndTheDownloadGoOverVerifiedHTTPS) {
    HttpTest::CTestAuthority authority;
    const std::string caFile = home.path() + "/test-root.pem";
    authority.writeCertificate(caFile);
    writeRegistryString(key.c_str(), "UpdateServer", "127.0.0.1");
    struct Case {
        const char* name;
        const char* caFile; // null: the test's root
        const char* scheme; // of the installer's address
        bool offered;
    };
    const Case cases[] = {
        {"the system's roots alone", "", "https://", false},
        {"a plain address from a secure server", nullptr, "http://", false},
        {"the test's root trusted", nullptr, "https://", true},
    };
    CRecordingListener listener;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SSL_CTX* context = authority.serverContext("IP:127.0.0.1");
        // Used instead of the fixture's plain server. It gets a new port in each row, so the port
        // preference is written again below.
        CServer secure(context);
        SSL_CTX_free(context);
        const std::string port = std::to_string(secure.port());
        writeRegistryString(key.c_str(), "UpdateServerPort", port.c_str());
        // An empty value adds no root, which leaves the ones of the system; these do not know the
        // test's root.
        writeRegistryString(key.c_str(), "UpdateCAFile", c.caFile != nullptr ? c.caFile : caFile.c_str());
        setLastCheck(0);
        secure.add({HttpTest::ok("UPDATE=1\nURL=" + std::string(c.scheme) + "127.0.0.1:" + port + "/Setup.exe\n")});
        // Queued in each row, though only an accepted offer asks for it. In the other two rows it
        // goes away with the server.
        secure.add({HttpTest::ok("the installer")});
        answer = kAnswerYes;
        boxes = 0;
        auto session = makeSession();
        run(*session, &listener);
        EXPECT_EQ(boxes, c.offered ? 1 : 0);
        EXPECT_EQ(session->getDownloadedFile(), c.offered ? desktop("Setup.exe") : "");
        // Frees the role of checker for the session of the next row.
        session.reset();
    }
    EXPECT_EQ(contentOf(desktop("Setup.exe")), "the installer");
    // The listener saw all three rows, so exactly one download was finished, the one of the last
    // row.
    EXPECT_EQ(listener.finished.load(), 1);
    EXPECT_EQ(desktopEntries(), std::vector<std::string>{"Setup.exe"});
}

TEST_F(PyxenSessionTest, TheCheckCanBeTurnedOffByTheEnvironment) {
    // Covers the "1" that the fixture set and is destroyed before the fixture, which puts the
    // values back in the right order.
    testing_support::ScopedEnvironment off{CPyxenSession::kCheckSwitchVariable, "0"};
    server.add({HttpTest::ok("UPDATE=1\nURL=127.0.0.1/x.exe\n")});
    auto session = makeSession();
    run(*session, nullptr);
    EXPECT_TRUE(session->isIdle());
    // No request at all: the switch stops the check before it reaches the server, although the
    // last check at 0 makes one due.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(PyxenSessionTest, OnlyOneSessionOfTheProcessChecks) {
    server.add({HttpTest::ok("UPDATE=0\n")});
    auto first = makeSession();
    auto second = makeSession();
    // The session made second is stepped first and becomes the owner, so the role goes to the
    // first one that runs and not to the first one made.
    run(*second, nullptr);
    run(*first, nullptr);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(CPyxenSession::ownerSession(), second->getSessionNumber());
    // The other session did not finish; it has not checked and is still waiting for its turn.
    EXPECT_FALSE(first->isIdle());
    second.reset();
    first.reset();
    // With both sessions gone nobody holds the role, and -1 says so; a later session of the
    // process can take it.
    EXPECT_EQ(CPyxenSession::ownerSession(), -1);
}

} // namespace
