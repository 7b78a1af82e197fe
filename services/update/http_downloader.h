// SPDX-License-Identifier: GPL-3.0-or-later
// The update notifier's small HTTP/1.1 client: one GET at a time, into memory or into a file,
// over a TCP connection of its own. Requests go over HTTPS (CTLSChannel: the certificate must
// chain to a trusted root and name the host) unless the transport says plain HTTP, which is only
// ever spoken to a loopback address, so that a test server on this machine still works. No
// keep-alive, and no redirect is ever followed (a status outside 2xx fails). Every size a reply
// can claim is bounded, connecting and every receive time out, a stop ends a request that is
// blocked on the network. A download must arrive whole, as long as its Content-Length says,
// before it is saved as a new file of our naming (CDownloadFile); nothing downloaded is ever run
// or opened.
//
// Each request runs on two threads: the request thread follows the connection's state and raises
// the progress events, the worker talks to the socket. The caller waits until the request ends.
#pragma once

#include "framework/core/threads.h"
#include "services/update/download_name.h"
#include "services/update/tls_channel.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define PYXEN_PRINTF_FORMAT(a, b) __attribute__((format(printf, a, b)))
#else
#define PYXEN_PRINTF_FORMAT(a, b)
#endif

namespace Pyxen {

// (user, event, always 0, value, always null). Event 1: body progress, value the fraction
// received; 2: body complete, value 1; 3: headers complete, the body waits until a call returns 1.
using HTTPProgressCallback = int32_t (*)(void* user, int32_t event, int32_t zero, float value, void* none);

inline constexpr int32_t kHTTPEventProgress = 1;
inline constexpr int32_t kHTTPEventComplete = 2;
inline constexpr int32_t kHTTPEventHeaders = 3;

// How a downloader's requests travel.
struct HTTPTransport {
    // HTTPS with certificate and host-name checks; false: plain HTTP, to a loopback address only.
    bool secure = true;
    // A PEM file of roots trusted besides the system's (empty: the system's alone).
    std::string extraCAFile;
};

// The connection one downloader's requests share, one after the other.
class CHTTPSocket {
public:
    enum State : int32_t {
        kFailed = 0,
        kReady = 1,
        kStarted = 2,
        kConnecting = 3,
        kSending = 4,
        kHeaders = 5,
        kNoContent = 6,
        kWaitingForGoAhead = 7,
        kReceiving = 8,
        kComplete = 9,
    };

    static constexpr int32_t kLineLimit = 512;
    static constexpr int32_t kHeaderBytesLimit = 16 * 1024;
    static constexpr int32_t kBodyLimit = 64 * 1024 * 1024;
    // The body kept of an in-memory reply that gives no length.
    static constexpr int32_t kUnsizedBody = 65000;
    static constexpr int32_t kRequestLimit = 1024;
    static constexpr int32_t kNameLimit = 256;
    static constexpr int32_t kConnectTimeoutMs = 5000;
    static constexpr int32_t kReceiveTimeoutMs = 10000;

    CHTTPSocket() = default;
    ~CHTTPSocket();
    CHTTPSocket(const CHTTPSocket&) = delete;
    CHTTPSocket& operator=(const CHTTPSocket&) = delete;

    // One step for the request thread; returns the state afterwards. In kReady it starts the
    // worker; in kComplete it hands the body (malloc'ed, NUL after its last byte) and its size
    // over once; in kFailed it cleans up.
    int32_t poll(const char* host, uint16_t port, char** body, int32_t* size, bool goAhead, const char* path);
    // Ready for the next request (a body handed out is the caller's).
    void reset();
    // Fails the running request and waits for its worker; a worker blocked on the network is
    // woken by shutting its socket down.
    void stop();
    void close();

    // How long a receive may wait for the server (tests shorten it).
    void setReceiveTimeout(int32_t milliseconds) { m_receiveTimeoutMs = milliseconds; }
    // Whether the next request fails on a body without a Content-Length; set before it starts.
    void setLengthRequired(bool required) { m_lengthRequired = required; }
    // How the next requests travel; set before they start.
    void setTransport(const HTTPTransport& transport) { m_transport = transport; }

    int32_t getState() const { return m_state.load(); }
    int32_t getStatus() const { return m_status.load(); }
    int32_t getReceived() const { return m_received.load(); }
    int32_t getBodyLength() const { return m_bodyLength.load(); }

    // The request text for a path and host: spaces of the path as "%20", every line ended by CRLF.
    static bool buildRequest(const char* path, const char* host, char* out, int32_t capacity);

private:
    static std::uint32_t workerThread(void* argument);
    void work();
    // Moves the worker's state on unless a stop has failed the request.
    bool moveTo(int32_t state);
    bool connectSocket();
    // The whole buffer through the connection (TLS when it is secure).
    bool sendAll(const char* bytes, std::size_t size);
    ssize_t receive(char* bytes, std::size_t size);
    bool readHeaders();
    bool readBody();
    bool headerLine(const char* line);
    void closeSocket();
    void joinWorker();
    void freeBody();

    std::mutex m_workerLock;
    Core::ThreadHandle m_worker = nullptr;
    std::mutex m_socketLock; // the descriptor between the worker's close and a stop's shutdown
    int m_socket = -1;
    CTLSChannel m_tls; // the worker's, closed with the socket
    HTTPTransport m_transport;
    std::atomic<int32_t> m_state{kReady};
    std::atomic<int32_t> m_status{0};
    std::atomic<bool> m_goAhead{false};
    char* m_body = nullptr;
    std::atomic<int32_t> m_received{0};
    std::atomic<int32_t> m_bodyLength{0};
    char m_path[kNameLimit] = {};
    char m_host[kNameLimit] = {};
    uint16_t m_port = 0;
    int32_t m_receiveTimeoutMs = kReceiveTimeoutMs;
    bool m_lengthRequired = false;
};

struct HTTPRequestJob {
    char host[2048] = {};
    int32_t port = 0;
    char path[2060] = {};
    Core::Threads::ThreadEvent* finished = nullptr;
    CHTTPSocket* socket = nullptr;
    HTTPProgressCallback callback = nullptr;
    void* user = nullptr;
    char* body = nullptr;
    int32_t size = 0;
    int32_t result = 1;
};

class CSimpleHTTPDownloader {
public:
    CSimpleHTTPDownloader() = default;
    virtual ~CSimpleHTTPDownloader();
    CSimpleHTTPDownloader(const CSimpleHTTPDownloader&) = delete;
    CSimpleHTTPDownloader& operator=(const CSimpleHTTPDownloader&) = delete;

    // 0 on success, with a non-empty body handed out in body and size (release with free);
    // 1 on failure. The path is formatted from pathFormat and the trailing arguments. A reply
    // without a length is read until the server closes, at most kUnsizedBody bytes of it.
    int32_t getToMemory(const char* host, int32_t port, const char* pathFormat, char** body, int32_t* size,
                        HTTPProgressCallback callback, void* user, ...) PYXEN_PRINTF_FORMAT(4, 9);
    // 0 when the body, exactly as long as its Content-Length, was saved as a new file of the
    // folder (CDownloadFile), its path then in savedPath; 1 when the request failed, the reply
    // gave no length, was cut short or was empty; 2 when no file could be written. Only 0 leaves
    // a file behind.
    int32_t getToFile(const char* host, int32_t port, const char* pathFormat, const char* folder,
                      const CDownloadName& name, std::string* savedPath, HTTPProgressCallback callback, void* user, ...)
        PYXEN_PRINTF_FORMAT(4, 10);
    // Ends the running request and waits for every request thread.
    void stopAll();
    void setReceiveTimeout(int32_t milliseconds) { m_socket.setReceiveTimeout(milliseconds); }
    // How the requests travel (by default HTTPS with the system's roots); set between requests.
    void setTransport(const HTTPTransport& transport) { m_socket.setTransport(transport); }

private:
    int32_t request(const char* host, int32_t port, const char* path, bool lengthRequired, char** body, int32_t* size,
                    HTTPProgressCallback callback, void* user);
    static std::uint32_t requestThread(void* argument);

    std::mutex m_threadsLock;
    std::vector<Core::ThreadHandle> m_threads;
    CHTTPSocket m_socket;
};

} // namespace Pyxen
