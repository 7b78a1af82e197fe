// SPDX-License-Identifier: GPL-3.0-or-later
// The update check: at most once every 22 hours, and by one session per process, it asks the
// update server whether a newer version exists and, when the user agrees, downloads the
// installer to the desktop as a new file of our naming (it is never run or opened, and never
// replaces anything). The time of every answered check is stored. The server may name only a
// file of its own scheme, host and port: an update elsewhere, or under a name we would not save,
// is not offered. The editor embeds one session per instance; its update view's timer steps it
// on the interface thread; the query and the download run on threads of the session. The
// server's host and port are preferences ("UpdateServer", "UpdateServerPort"): it is asked over
// HTTPS, or over plain HTTP when the host is given as "http://host", which the downloader only
// speaks to this machine (a test server). "UpdateCAFile" may name a PEM file of roots trusted
// besides the system's. What the server reports of the product page is kept in a small cache
// file. The environment variable CORVANE_UPDATE_CHECK set to "0" turns the check off (the test
// programs do).
#pragma once

#include "framework/core/locks.h"
#include "framework/core/threads.h"
#include "services/update/download_name.h"
#include "services/update/http_downloader.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace Pyxen {

class IPyxenSessionListener {
public:
    virtual ~IPyxenSessionListener() = default;
    // True when the listener asks the user itself (showUpdateAvailable, then answerUpdate).
    virtual bool wantsOwnPrompt() = 0;
    virtual void* getOwnerWindow() = 0;
    virtual void showUpdateAvailable() = 0;
    virtual void setDownloadProgress(float fraction) = 0;
    virtual void downloadFinished() = 0;
    // The download ended without a file (nothing of it was left behind).
    virtual void downloadFailed() = 0;
};

// What the session reads of time; tests put their own in.
class ISessionClock {
public:
    virtual ~ISessionClock() = default;
    virtual uint64_t tickMs() = 0;
    virtual uint64_t secondsSinceEpoch() = 0;
};

// The values of a KEY=VALUE reply.
class CKeyValueReader {
public:
    CKeyValueReader(const char* text, int32_t length);
    // The text after the first occurrence of the key, past spaces and '=', up to the line's end;
    // empty when the key does not occur.
    std::string getValue(const char* key) const;
    bool getBool(const char* key) const { return getValue(key) == "1"; }

private:
    const char* m_text;
    int32_t m_length;
};

// "%i.%i.%i" of a packed version (two decimal digits per part, four bits each).
void formatVersionCode(char* buffer, std::size_t size, int32_t code);
// The value of the text's leading decimal digits; 0 when it begins with anything else.
int64_t parseDecimal(const char* text);

class CPyxenSession {
public:
    enum State : int32_t { kStart = 0, kCheckDue = 1, kUpdateAvailable = 2, kBusy = 3, kFinished = -1 };

    static constexpr uint64_t kCheckIntervalSeconds = 79200; // 22 hours
    static constexpr uint64_t kFirstStepDelayMs = 1000;
    static constexpr const char* kDefaultServer = "update.dunmarrow.example";
    static constexpr int32_t kDefaultPort = 443;
    static constexpr int32_t kDefaultPlainPort = 80;
    static constexpr const char* kSecureScheme = "https://";
    static constexpr const char* kPlainScheme = "http://";
    static constexpr const char* kPlatform = "LINUX_64";
    static constexpr const char* kCheckSwitchVariable = "CORVANE_UPDATE_CHECK";

    CPyxenSession();
    ~CPyxenSession();
    CPyxenSession(const CPyxenSession&) = delete;
    CPyxenSession& operator=(const CPyxenSession&) = delete;

    void init(const char* displayName, const char* webId, int32_t versionCode);
    // One step of the check; interface thread.
    void process(IPyxenSessionListener* listener);
    void answerUpdate(bool yes, IPyxenSessionListener* listener);
    bool isIdle() const { return m_state.load() == kFinished; }
    void restart() { m_state = kStart; }
    // The listener's owner calls it before the listener goes away.
    void clearListener();
    static int32_t onDownloadEvent(void* user, int32_t event, int32_t zero, float value, void* none);

    int32_t getState() const { return m_state.load(); }
    int32_t getSessionNumber() const { return m_sessionNumber; }
    std::string getProductPage() const;
    std::string getInstallerAddress() const;
    // The name the installer is saved under when that is free (CDownloadName); empty while no
    // update is offered.
    std::string getDownloadName() const;
    // The file the download was saved as; empty until it was.
    std::string getDownloadedFile() const;
    // Where downloads go: the desktop.
    static std::string downloadFolder();
    // Waits for the query and the download threads (tests and teardown).
    void waitForThreads();
    void setClock(ISessionClock* clock) { m_clock = clock; }

    // The preferences key of the product and the cache file's path.
    std::string preferencesKey() const;
    std::string cacheFilePath() const;

    // The plug-in format sent with the query ("VST3", "VST2" ...).
    std::string interfaceName;

    // The process-wide owner of the check: -1 while none.
    static int32_t ownerSession();

private:
    static std::uint32_t updateCheckThread(void* argument);
    static std::uint32_t downloadThread(void* argument);
    void checkForUpdate();
    void download();
    void writeProductPageCache();
    void storeCheckTime();
    void startDownload(IPyxenSessionListener* listener);
    // The "UpdateServer" preference as given, its host without a scheme, and whether it is asked
    // over HTTPS.
    std::string serverSetting() const;
    std::string serverHost() const;
    bool serverIsSecure() const;
    bool servesFromUpdateServer(const std::string& address) const;
    int32_t serverPort() const;
    HTTPTransport transport() const;
    void reportDownloadFailed();

    int32_t m_sessionNumber = 0;
    char m_displayName[129] = {};
    char m_webId[129] = {};
    int32_t m_versionCode = 0;
    mutable std::mutex m_textLock; // the installer address and the product page, written by the query thread
    std::string m_installerAddress;
    std::string m_productPage;
    std::optional<CDownloadName> m_downloadName;
    std::string m_downloadedFile;
    std::atomic<int32_t> m_state{kStart};
    uint64_t m_firstStepMs = 0;
    Core::ThreadHandle m_checkThread = nullptr;
    Core::ThreadHandle m_downloadThread = nullptr;
    CSimpleHTTPDownloader m_downloader;
    IPyxenSessionListener* m_listener = nullptr;
    LockHandle m_lock = nullptr;
    ISessionClock* m_clock = nullptr;
};

} // namespace Pyxen
