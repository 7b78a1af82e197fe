// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/update/pyxen_session.h"

#include "framework/core/files.h"
#include "framework/core/folders.h"
#include "framework/core/registry.h"
#include "framework/ui/message_box.h"

#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace Pyxen {
namespace {

// The four %s are filled in order by checkForUpdate: web id, version text, interface name and
// platform. A change here needs the same change in that argument list.
constexpr const char* kQueryFormat = "update_available.php?WEB_ID=%s&VERSION=%s&INTERFACE=%s&PLATFORM=%s";
constexpr const char* kLastCheckValue = "LastUpdateCheck";
constexpr const char* kServerValue = "UpdateServer";
constexpr const char* kServerPortValue = "UpdateServerPort";
constexpr const char* kCAFileValue = "UpdateCAFile";

// Counts the living sessions and also hands out session numbers. The first session gets 1, so no
// number equals the -1 that stands for no owner.
std::atomic<int32_t> g_liveSessions{0};
// The session number that claimed the check. It is claimed in process and goes back to -1 only
// when the last living session is destroyed.
std::atomic<int32_t> g_owner{-1};

class CSystemClock : public ISessionClock {
public:
    uint64_t tickMs() override {
        using namespace std::chrono;
        // A steady clock, so setting the computer's time does not shorten or stretch the delay
        // before the first step.
        return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    // Wall-clock time, because the stored check time has to be compared across runs of the
    // program.
    uint64_t secondsSinceEpoch() override { return uint64_t(std::time(nullptr)); }
};

ISessionClock& systemClock() {
    static CSystemClock clock;
    return clock;
}

// Keeps at most 128 bytes of the text. The whole array is zeroed first, so the last byte stays 0
// even when strncpy fills the rest; null gives an empty name.
void copyName(char (&out)[129], const char* text) {
    std::memset(out, 0, sizeof out);
    if (text)
        std::strncpy(out, text, sizeof out - 1);
}

bool startsWithScheme(const std::string& text, const char* scheme) {
    return strncasecmp(text.c_str(), scheme, std::strlen(scheme)) == 0;
}

// Takes a leading "https://" or "http://" off the text; secure says which it was, and stays as
// it is when there was none.
struct Scheme {
    const char* prefix;
    bool secure;
};
// The two prefixes already differ at their fifth character, so no text matches both and their
// order does not matter.
constexpr Scheme kSchemes[] = {{CPyxenSession::kSecureScheme, true}, {CPyxenSession::kPlainScheme, false}};

void takeScheme(std::string& text, bool& secure) {
    for (const Scheme& scheme : kSchemes) {
        if (startsWithScheme(text, scheme.prefix)) {
            secure = scheme.secure;
            text.erase(0, std::strlen(scheme.prefix));
            return;
        }
    }
}

int32_t defaultPort(bool secure) {
    return secure ? CPyxenSession::kDefaultPort : CPyxenSession::kDefaultPlainPort;
}

// "host[:port]/path" into its parts; the port is the scheme's unless the address gives one.
bool splitAddress(const std::string& address, bool secure, std::string& host, int32_t& port, std::string& path) {
    // Without a slash the position is npos, which makes the whole text the host and leaves the
    // path empty. "example.org:8443/a/b" gives host "example.org", port 8443 and path "/a/b".
    const std::size_t slash = address.find('/');
    host = address.substr(0, slash);
    path = slash == std::string::npos ? "" : address.substr(slash);
    port = defaultPort(secure);
    const std::size_t colon = host.find(':');
    if (colon != std::string::npos) {
        // Reads up to the first character that is no digit. A colon with nothing after it gives 0,
        // which the range check below turns down.
        port = int32_t(parseDecimal(host.c_str() + colon + 1));
        host.resize(colon);
    }
    return !host.empty() && port > 0 && port < 65536;
}

} // namespace

// ---- reply and version texts -----------------------------------------------------------------

CKeyValueReader::CKeyValueReader(const char* text, int32_t length) : m_text(text), m_length(text ? length : 0) {}

// The search stays within the given length, so the text needs no NUL at its end. From "UPDATE =
// 1\r\n" the key "UPDATE" gives "1". The result is a copy and outlives the buffer.
std::string CKeyValueReader::getValue(const char* key) const {
    if (m_text == nullptr || key == nullptr || *key == 0)
        return {};
    const std::string_view text(m_text, std::size_t(m_length));
    std::size_t at = text.find(key);
    if (at == std::string_view::npos)
        return {};
    at += std::strlen(key);
    while (at < text.size() && (text[at] == ' ' || text[at] == '='))
        ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n' && text[end] != 0)
        ++end;
    return std::string(text.substr(at, end - at));
}

void formatVersionCode(char* buffer, std::size_t size, int32_t code) {
    // Each part is one byte holding two decimal digits, the tens in its upper four bits. 0x011205
    // gives 1, 1*10+2 and 5, printed as "1.12.5" without leading zeros.
    auto part = [code](int shift) { return ((code >> (shift + 4)) & 0xF) * 10 + ((code >> shift) & 0xF); };
    std::snprintf(buffer, size, "%i.%i.%i", part(16), part(8), part(0));
}

int64_t parseDecimal(const char* text) {
    int64_t value = 0;
    for (; text && *text >= '0' && *text <= '9'; ++text) {
        // Up to this limit value * 10 + 9 still fits in 64 bits. Beyond it the digits read so far
        // are returned. Null, a sign or a leading space gives 0.
        if (value > (INT64_MAX - 9) / 10)
            break; // more digits than a time can have
        value = value * 10 + (*text - '0');
    }
    return value;
}

// ---- session ---------------------------------------------------------------------------------

CPyxenSession::CPyxenSession() {
    Core::createCriticalSection(&m_lock);
    m_sessionNumber = ++g_liveSessions;
    m_clock = &systemClock();
}

CPyxenSession::~CPyxenSession() {
    // The order matters: stopping the downloader first wakes a thread blocked on the network, so
    // the wait below ends soon. The lock is deleted last because the download thread enters it to
    // reach the listener.
    m_downloader.stopAll();
    waitForThreads();
    if (--g_liveSessions == 0)
        g_owner = -1;
    Core::deleteCriticalSection(&m_lock);
}

int32_t CPyxenSession::ownerSession() {
    return g_owner.load();
}

// Blocks until both threads have ended. The handles are set back to null, so a second call does
// nothing and startDownload can start a thread again.
void CPyxenSession::waitForThreads() {
    for (Core::ThreadHandle* thread : {&m_checkThread, &m_downloadThread}) {
        if (*thread) {
            Core::waitForHandle(*thread);
            Core::closeHandle(*thread);
            *thread = nullptr;
        }
    }
}

// Built from the display name, as is the cache path, so init has to run before either is used.
std::string CPyxenSession::preferencesKey() const {
    return registryKeyPath(kRegistryVendor, m_displayName);
}

std::string CPyxenSession::cacheFilePath() const {
    return std::string(Core::getSpecialFolderPath(nullptr, Core::kFolderCommonAppData, "Dunmarrow/")) +
           m_displayName + "/0.cache";
}

std::string CPyxenSession::serverSetting() const {
    std::string server;
    readRegistryString(preferencesKey().c_str(), kServerValue, server, kDefaultServer);
    return server.empty() ? kDefaultServer : server;
}

std::string CPyxenSession::serverHost() const {
    std::string host = serverSetting();
    // Only the host is wanted here; the flag is there because takeScheme needs one. A preference
    // that is nothing but a scheme leaves no host and falls back to the default server.
    bool secure = true;
    takeScheme(host, secure);
    return host.empty() ? kDefaultServer : host;
}

bool CPyxenSession::serverIsSecure() const {
    std::string host = serverSetting();
    // The starting value decides for a server given without a scheme: it is asked over HTTPS.
    bool secure = true;
    takeScheme(host, secure);
    return secure;
}

int32_t CPyxenSession::serverPort() const {
    // The fallback follows the scheme, 443 for HTTPS and 80 for plain HTTP. It also replaces a
    // stored port that reads as 0 or lies above 65535.
    const int32_t fallback = defaultPort(serverIsSecure());
    std::string port;
    readRegistryString(preferencesKey().c_str(), kServerPortValue, port, std::to_string(fallback).c_str());
    const int64_t value = parseDecimal(port.c_str());
    return value > 0 && value < 65536 ? int32_t(value) : fallback;
}

// Reads the preferences anew on each call. Both threads call it just before their request, so a
// changed setting counts from the next request on.
HTTPTransport CPyxenSession::transport() const {
    HTTPTransport result;
    result.secure = serverIsSecure();
    readRegistryString(preferencesKey().c_str(), kCAFileValue, result.extraCAFile, "");
    return result;
}

std::string CPyxenSession::getProductPage() const {
    std::lock_guard<std::mutex> guard(m_textLock);
    return m_productPage;
}

std::string CPyxenSession::getInstallerAddress() const {
    std::lock_guard<std::mutex> guard(m_textLock);
    return m_installerAddress;
}

// The names are copied first because the cache path contains the display name. The cached product
// page is then available before any check has run.
void CPyxenSession::init(const char* displayName, const char* webId, int32_t versionCode) {
    copyName(m_displayName, displayName);
    copyName(m_webId, webId);
    m_versionCode = versionCode;
    char* text = nullptr;
    int32_t size = 0;
    if (readWholeFile(cacheFilePath().c_str(), &text, &size)) {
        const std::string page = CKeyValueReader(text, size).getValue("PRODUCT_PAGE");
        // This buffer is released with delete[], unlike the server's reply in checkForUpdate,
        // which needs free.
        delete[] text;
        std::lock_guard<std::mutex> guard(m_textLock);
        m_productPage = page;
    }
}

void CPyxenSession::storeCheckTime() {
    char value[32];
    std::snprintf(value, sizeof value, "%llu", static_cast<unsigned long long>(m_clock->secondsSinceEpoch()));
    writeUserRegistryString(preferencesKey().c_str(), kLastCheckValue, value);
}

// Called again and again by the timer. The state goes from kStart to kCheckDue to kBusy; the query
// thread then sets kUpdateAvailable or kFinished, and a later step picks that up.
void CPyxenSession::process(IPyxenSessionListener* listener) {
    if (m_state == kFinished)
        return;
    if (const char* check = std::getenv(kCheckSwitchVariable); check && std::strcmp(check, "0") == 0) {
        m_state = kFinished;
        return;
    }
    int32_t owner = g_owner.load();
    if (owner >= 0 && owner != m_sessionNumber)
        return;
    // Of several sessions that find no owner, one wins the exchange. A failed exchange puts the
    // winner's number into owner, which the last comparison then tests. The others return with
    // their state unchanged.
    if (owner < 0 && !g_owner.compare_exchange_strong(owner, m_sessionNumber) && owner != m_sessionNumber)
        return;
    const uint64_t now = m_clock->tickMs();
    if (m_firstStepMs == 0)
        m_firstStepMs = now == 0 ? 1 : now;
    if (now - m_firstStepMs <= kFirstStepDelayMs)
        return;
    switch (m_state.load()) {
    case kStart: {
        std::string stored;
        readUserRegistryString(preferencesKey().c_str(), kLastCheckValue, stored, "0");
        const uint64_t last = uint64_t(parseDecimal(stored.c_str()));
        const uint64_t seconds = m_clock->secondsSinceEpoch();
        // The first comparison keeps the unsigned subtraction from wrapping when the stored time
        // lies ahead of the clock. With 1000000 stored, a check is due at 1079201 but not yet at
        // 1079200. A missing entry reads as 0 and makes it due.
        m_state = seconds > last && seconds - last > kCheckIntervalSeconds ? kCheckDue : kFinished;
        break;
    }
    case kCheckDue:
        // Set before the thread starts: the thread writes the outcome into the same state, and a
        // later store here could overwrite it.
        m_state = kBusy;
        waitForThreads(); // a check of an earlier opening has ended by now or ends here
        m_checkThread = Core::startThread(&CPyxenSession::updateCheckThread, this, THREAD_PRIORITY_BELOW_NORMAL);
        // Without a thread nothing would ever move the state out of kBusy.
        if (m_checkThread == nullptr)
            m_state = kFinished;
        break;
    case kUpdateAvailable:
        // Leaves kUpdateAvailable before asking, so a step that runs while the question is open
        // does not ask a second time.
        m_state = kBusy;
        if (listener == nullptr)
            break;
        // Such a listener only shows its prompt here; the user's answer comes back later through
        // answerUpdate.
        if (listener->wantsOwnPrompt()) {
            listener->showUpdateAvailable();
            break;
        }
        if (Core::messageBox(listener->getOwnerWindow(), kMessageKindYesNo, "Update Available",
                             "A update for %s is available, should it be downloaded to your desktop?",
                             m_displayName)) {
            startDownload(listener);
        } else {
            m_state = kFinished;
        }
        break;
    default:
        break;
    }
}

void CPyxenSession::answerUpdate(bool yes, IPyxenSessionListener* listener) {
    if (yes && listener != nullptr && listener->wantsOwnPrompt())
        startDownload(listener);
}

void CPyxenSession::startDownload(IPyxenSessionListener* listener) {
    m_listener = listener;
    // A handle that is still set means a download was already started, so a second yes starts no
    // other. waitForThreads clears it.
    if (m_downloadThread == nullptr)
        m_downloadThread = Core::startThread(&CPyxenSession::downloadThread, this, THREAD_PRIORITY_BELOW_NORMAL);
    // Finished refers to the check alone: isIdle is already true while the download still runs on
    // its thread.
    m_state = kFinished;
}

void CPyxenSession::clearListener() {
    // The download thread calls the listener with this lock held, so entering it waits for a call
    // in progress. Once the pointer is null, that thread makes no further calls to it.
    Core::enterCriticalSection(&m_lock);
    m_listener = nullptr;
    Core::leaveCriticalSection(&m_lock);
}

std::uint32_t CPyxenSession::updateCheckThread(void* argument) {
    static_cast<CPyxenSession*>(argument)->checkForUpdate();
    return 0;
}

void CPyxenSession::checkForUpdate() {
    char version[32];
    formatVersionCode(version, sizeof version, m_versionCode);
    char* reply = nullptr;
    int32_t size = 0;
    m_downloader.setTransport(transport());
    const int32_t result =
        m_downloader.getToMemory(serverHost().c_str(), serverPort(), kQueryFormat, &reply, &size, nullptr, nullptr,
                                 m_webId, version, interfaceName.c_str(), kPlatform);
    // The reader points into the reply without copying it. If the reply is still null, every value
    // is empty and no update is seen.
    const CKeyValueReader values(reply, size);
    {
        std::lock_guard<std::mutex> guard(m_textLock);
        m_productPage = values.getValue("PRODUCT_PAGE");
    }
    writeProductPageCache();
    const bool update = values.getBool("UPDATE");
    std::string address = values.getValue("URL");
    // The values above are copies, so the buffer can go; the reader must not be used after this.
    std::free(reply);
    // Whatever it answered, a server that answered is not asked again before the interval is up;
    // one that could not be reached is asked at the next opening.
    if (result == 0)
        storeCheckTime();
    // The installer comes the way the check went, or not at all: an "http://" address from a
    // server asked over HTTPS is not offered.
    const bool secure = serverIsSecure();
    bool addressSecure = secure;
    takeScheme(address, addressSecure);
    std::optional<CDownloadName> name;
    if (update && addressSecure == secure && servesFromUpdateServer(address))
        name = CDownloadName::fromAddress(address);
    if (!name) {
        m_state = kFinished; // no update, or one we would not download
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_textLock);
        // Stored without its scheme, which is the form splitAddress expects when download takes it
        // apart again.
        m_installerAddress = address;
        m_downloadName = name;
    }
    // Set last, so that the interface thread finds the address and the name in place once it sees
    // this state.
    m_state = kUpdateAvailable;
}

bool CPyxenSession::servesFromUpdateServer(const std::string& address) const {
    std::string host;
    std::string path;
    int32_t port = kDefaultPort;
    // The port compared is the one that would be used. With the server on port 8443 over HTTPS,
    // "host/file" means 443 and is refused, while "host:8443/file" is accepted. Host names are
    // compared without regard to case.
    return splitAddress(address, serverIsSecure(), host, port, path) &&
           strcasecmp(host.c_str(), serverHost().c_str()) == 0 && port == serverPort();
}

void CPyxenSession::writeProductPageCache() {
    const std::string path = cacheFilePath();
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    Core::createDirectories(folder.c_str());
    // A file that cannot be opened is passed over: the check goes on and only the cached page is
    // not written.
    if (std::FILE* file = std::fopen(path.c_str(), "w")) {
        // A value from the reader never contains a line end, so this is one line, which init reads
        // back with the same key.
        std::fprintf(file, "PRODUCT_PAGE=%s\n", getProductPage().c_str());
        std::fclose(file);
    }
}

std::string CPyxenSession::getDownloadName() const {
    std::lock_guard<std::mutex> guard(m_textLock);
    return m_downloadName ? m_downloadName->text() : std::string();
}

std::string CPyxenSession::getDownloadedFile() const {
    std::lock_guard<std::mutex> guard(m_textLock);
    return m_downloadedFile;
}

std::string CPyxenSession::downloadFolder() {
    return Core::specialFolder(Core::kFolderDesktop);
}

std::uint32_t CPyxenSession::downloadThread(void* argument) {
    static_cast<CPyxenSession*>(argument)->download();
    return 0;
}

void CPyxenSession::download() {
    std::string host;
    std::string path;
    int32_t port = kDefaultPort;
    std::optional<CDownloadName> name;
    {
        std::lock_guard<std::mutex> guard(m_textLock);
        // Copied under the lock, which is then released, so it is not held during the whole
        // transfer.
        name = m_downloadName;
    }
    if (!name)
        return; // nothing was offered, so nothing was started
    if (!splitAddress(getInstallerAddress(), serverIsSecure(), host, port, path)) {
        reportDownloadFailed();
        return;
    }
    const std::string folder = downloadFolder();
    Core::createDirectories((folder + "/").c_str());
    std::string saved;
    m_downloader.setTransport(transport());
    // The path comes from the server's reply, so it goes in as an argument of "%s". Used as the
    // format itself, a "%20" in it would be taken for a conversion.
    if (m_downloader.getToFile(host.c_str(), port, "%s", folder.c_str(), *name, &saved, &CPyxenSession::onDownloadEvent,
                               this, path.c_str()) != 0) {
        reportDownloadFailed();
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_textLock);
        // Stored before the listener is told, so it can ask for the file from within
        // downloadFinished. The text lock is free again by then, as getDownloadedFile takes it
        // too.
        m_downloadedFile = saved;
    }
    // Finished means saved: the body's last byte alone is not yet a file.
    Core::enterCriticalSection(&m_lock);
    if (m_listener)
        m_listener->downloadFinished();
    Core::leaveCriticalSection(&m_lock);
}

void CPyxenSession::reportDownloadFailed() {
    // The progress meter must not go on turning for a download that ended.
    Core::enterCriticalSection(&m_lock);
    // Null once clearListener has run; the failure then goes unreported.
    if (m_listener)
        m_listener->downloadFailed();
    Core::leaveCriticalSection(&m_lock);
}

int32_t CPyxenSession::onDownloadEvent(void* user, int32_t event, int32_t, float value, void*) {
    auto* session = static_cast<CPyxenSession*>(user);
    // Only tries the lock, so the transfer does not wait for a thread that holds it; a fraction
    // skipped this way is simply not shown. The completion event is ignored because download
    // reports the end itself, after saving.
    if (event != kHTTPEventProgress || !Core::tryEnterCriticalSection(&session->m_lock))
        return 1;
    if (session->m_listener)
        session->m_listener->setDownloadProgress(value);
    Core::leaveCriticalSection(&session->m_lock);
    // The headers event holds the body back until a call returns 1, so each path through here
    // returns it.
    return 1;
}

} // namespace Pyxen
