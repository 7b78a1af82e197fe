// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/update/http_downloader.h"

#include "services/update/download_file.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace Pyxen {
namespace {

// Fetches a resource over HTTP or TLS into memory, or on into a file, using two threads per
// request. A caller blocks in request() while a request thread polls the socket object and runs
// the callback, and a worker below it connects, sends, reads headers and reads the body. The two
// threads meet in the atomic m_state, which the worker advances through moveTo() and which a stop
// turns into kFailed. The body buffer is allocated by the worker, handed out once by poll() on
// completion, and then belongs to the receiver, who releases it with std::free. The socket object
// is reused, so reset() must run before each new request.
constexpr int32_t kGoAheadSliceMs = 50;
// 127.0.0.0/8, the addresses of this machine.
constexpr uint32_t kLoopbackNetwork = 127;
// The request thread looks at the connection this often; it never spins.
constexpr auto kPollInterval = std::chrono::milliseconds(1);

// The first two words of a header line, each cut to 79 characters.
void firstTwoWords(const char* line, char* first, char* second) {
    char* words[2] = {first, second};
    first[0] = second[0] = 0;
    const char* p = line;
    for (char* word : words) {
        while (*p == ' ' || *p == '\t')
            ++p;
        // Characters past the 79th are skipped but still consumed, so an overlong first word does
        // not spill into the second. Both buffers must hold 80 bytes, the last for the terminator.
        int n = 0;
        while (*p && *p != ' ' && *p != '\t') {
            if (n < 79)
                word[n++] = *p;
            ++p;
        }
        word[n] = 0;
    }
}

// Reads leading decimal digits and stops at the first other character, so "120;x" gives 120. Text
// that does not start with a digit, a sign included, is refused.
bool parseLength(const char* text, int64_t& value) {
    if (*text < '0' || *text > '9')
        return false;
    value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Checked after each digit, so a very long number is refused long before the 64-bit value
        // could overflow.
        if (value > int64_t(CHTTPSocket::kBodyLimit))
            return false;
    }
    return true;
}

} // namespace

// ---- connection ----------------------------------------------------------------------------

CHTTPSocket::~CHTTPSocket() {
    // The worker has to be joined before the body is freed, because it may still be writing into
    // it.
    close();
    freeBody();
}

// The leading slash is added here, so path comes without one: "a b" becomes "GET /a%20b HTTP/1.1".
// Only spaces are escaped; everything else goes out as given.
bool CHTTPSocket::buildRequest(const char* path, const char* host, char* out, int32_t capacity) {
    std::string text = "GET /";
    for (const char* p = path; *p; ++p) {
        if (*p == ' ')
            text += "%20";
        else
            text += *p;
    }
    text += " HTTP/1.1\r\nHost: ";
    text += host;
    // No keep-alive: the server ends a reply without a length by closing.
    text += "\r\nConnection: close\r\n\r\n";
    // Equality is refused too, since the terminating zero needs one byte more than the text.
    if (int32_t(text.size()) >= capacity)
        return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

void CHTTPSocket::freeBody() {
    std::free(m_body);
    m_body = nullptr;
}

void CHTTPSocket::closeSocket() {
    std::lock_guard<std::mutex> guard(m_socketLock);
    // TLS is closed while the descriptor is still open, since the session runs over it. Setting -1
    // afterwards makes a second call harmless and keeps joinWorker() from shutting down a number
    // the system may have reused.
    m_tls.close();
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

// Asks the worker to stop, wakes it and waits for its end; without a worker it does nothing. It
// must not be called from the worker, which would wait for itself.
void CHTTPSocket::joinWorker() {
    // A stop and the request thread's clean-up may both take the worker down.
    std::lock_guard<std::mutex> workerGuard(m_workerLock);
    if (m_worker) {
        Core::requestStop(m_worker);
        {
            // The shutdown makes a blocked send or receive return at once instead of running into
            // its timeout. The lock is released before the wait, because the ending worker takes
            // it in closeSocket().
            std::lock_guard<std::mutex> guard(m_socketLock);
            if (m_socket >= 0)
                ::shutdown(m_socket, SHUT_RDWR);
        }
        Core::waitForHandle(m_worker);
        Core::closeHandle(m_worker);
        m_worker = nullptr;
    }
}

// One step of the request, called repeatedly by the request thread. The first call in kReady
// starts the worker; later calls report the state, pass on the go-ahead, and clean up once the
// request has completed or failed. body and size are written only when a body is handed over.
int32_t CHTTPSocket::poll(const char* host, uint16_t port, char** body, int32_t* size, bool goAhead, const char* path) {
    switch (m_state.load()) {
    case kReady: {
        freeBody();
        m_received = 0;
        // One rather than zero, so a progress fraction taken before the length is known has a
        // usable divisor.
        m_bodyLength = 1;
        m_status = 0;
        // Strictly smaller, to leave room for the terminator: a host or path that would be cut
        // fails the request instead of asking for something else.
        const bool fits = host && path && std::strlen(host) < sizeof m_host && std::strlen(path) < sizeof m_path;
        if (fits) {
            std::snprintf(m_host, sizeof m_host, "%s", host);
            std::snprintf(m_path, sizeof m_path, "%s", path);
            m_port = port;
            m_goAhead = goAhead;
            std::lock_guard<std::mutex> guard(m_socketLock);
            m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        }
        if (!fits || m_socket < 0) {
            // The repeated call lands in the kFailed case, which does the clean-up in one place.
            m_state = kFailed;
            return poll(host, port, body, size, goAhead, path);
        }
        // A plain store could overwrite the kFailed of a stop that came in since the switch; the
        // exchange starts the worker only if the state is still kReady.
        int32_t ready = kReady;
        if (!m_state.compare_exchange_strong(ready, kStarted))
            return poll(host, port, body, size, goAhead, path); // stopped meanwhile
        Core::ThreadHandle worker = Core::startThread(&CHTTPSocket::workerThread, this, THREAD_PRIORITY_LOWEST);
        {
            std::lock_guard<std::mutex> workerGuard(m_workerLock);
            m_worker = worker;
        }
        if (worker == nullptr) {
            m_state = kFailed;
            return poll(host, port, body, size, goAhead, path);
        }
        return kStarted;
    }
    case kWaitingForGoAhead:
        m_goAhead = goAhead;
        return kWaitingForGoAhead;
    case kComplete:
        joinWorker();
        if (m_body) {
            *body = m_body;
            *size = m_received;
            // Ownership has passed to the caller, so a further poll in this state hands out
            // nothing and freeBody() cannot release the buffer.
            m_body = nullptr;
        }
        return kComplete;
    case kFailed:
        // Joining comes first: the worker uses both the socket and the body until it has ended.
        // The state stays kFailed until reset(), so polling again is harmless.
        joinWorker();
        closeSocket();
        freeBody();
        m_received = 0;
        return kFailed;
    default:
        return m_state.load();
    }
}

void CHTTPSocket::reset() {
    // The state may return to kReady only once the old worker is gone, or that worker could move
    // the new request's state.
    joinWorker();
    closeSocket();
    m_body = nullptr; // a handed-out body is its caller's; any other was freed on the way
    m_state = kReady;
}

void CHTTPSocket::stop() {
    // The failure is set before the join, so the worker's next moveTo() is refused and it unwinds
    // instead of starting another phase. The socket itself is closed by the worker or by a later
    // poll, reset or close.
    m_state = kFailed;
    joinWorker();
}

void CHTTPSocket::close() {
    joinWorker();
    closeSocket();
}

bool CHTTPSocket::moveTo(int32_t state) {
    // A stop's failure always wins over the worker's progress.
    int32_t current = m_state.load();
    // A failed exchange reloads current, so the loop either retries against the new state or sees
    // kFailed and gives up.
    while (current != kFailed) {
        if (m_state.compare_exchange_weak(current, state))
            return true;
    }
    return false;
}

std::uint32_t CHTTPSocket::workerThread(void* argument) {
    static_cast<CHTTPSocket*>(argument)->work();
    return 0;
}

// Resolves the host to IPv4, connects within a time limit and, for a secure transport, completes
// the handshake. The socket was already created by poll(); on failure it is left open for work()
// to close.
bool CHTTPSocket::connectSocket() {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(m_host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    sockaddr_in peer{};
    std::memcpy(&peer, found->ai_addr, sizeof peer);
    ::freeaddrinfo(found);
    peer.sin_family = AF_INET;
    peer.sin_port = htons(m_port);
    // Plain HTTP never leaves this machine: anyone on a real network path could change what
    // arrives. The address it resolved to decides, not the name.
    if (!m_transport.secure && (ntohl(peer.sin_addr.s_addr) >> 24) != kLoopbackNetwork)
        return false;
    if (!moveTo(kConnecting))
        return false;
    if (m_transport.secure && !m_tls.prepare(m_host, m_transport.extraCAFile))
        return false;

    // Connect without blocking, so an unreachable server times out.
    const int flags = ::fcntl(m_socket, F_GETFL, 0);
    ::fcntl(m_socket, F_SETFL, flags | O_NONBLOCK);
    int result = ::connect(m_socket, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    if (result != 0 && errno == EINPROGRESS) {
        pollfd waiting{m_socket, POLLOUT, 0};
        // One means the socket is ready; zero is a timeout and a negative value an error, and both
        // end the attempt.
        if (::poll(&waiting, 1, kConnectTimeoutMs) != 1)
            return false;
        // A refused connection also wakes the poll, so readiness alone proves nothing; SO_ERROR
        // tells whether the connect succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length);
        result = error == 0 ? 0 : -1;
    }
    if (result != 0)
        return false;
    ::fcntl(m_socket, F_SETFL, flags);
    // Split into seconds and microseconds: 2500 ms would become 2 s and 500000 µs. The socket is
    // blocking again here, so these limits are what bounds a silent server.
    timeval timeout{m_receiveTimeoutMs / 1000, (m_receiveTimeoutMs % 1000) * 1000};
    ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return !m_transport.secure || m_tls.handshake(m_socket);
}

// Loops because one call may take only part of the bytes; zero or an error ends it as a failure.
bool CHTTPSocket::sendAll(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = m_tls.isOpen() ? m_tls.send(bytes, size) : ::send(m_socket, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= std::size_t(sent);
    }
    return true;
}

ssize_t CHTTPSocket::receive(char* bytes, std::size_t size) {
    return m_tls.isOpen() ? m_tls.receive(bytes, size) : ::recv(m_socket, bytes, size, 0);
}

// Handles one header line without its line ending. False ends header reading, either as a failure
// or, for 204, with the state at kNoContent. Lines other than the status and the length are
// ignored.
bool CHTTPSocket::headerLine(const char* line) {
    char first[80];
    char second[80];
    firstTwoWords(line, first, second);
    if (m_status == 0 && std::strncmp(first, "HTTP", 4) != 0) {
        m_state = kFailed; // a reply that does not begin with its status line is not read
        return false;
    }
    if (std::strncmp(first, "HTTP", 4) == 0) {
        m_status = std::atoi(second);
        if (m_status == 0)
            m_status = -1; // read, but not a number
        if (m_status == 204) {
            moveTo(kNoContent);
            return false;
        }
        // Redirects are not followed: a 301 or 302 fails the request just as a 404 does.
        if (m_status < 200 || m_status > 299) {
            m_state = kFailed;
            return false;
        }
    } else if (strcasecmp(first, "Content-Length:") == 0) {
        int64_t length = 0;
        if (!parseLength(second, length) || m_body != nullptr) {
            m_state = kFailed; // a length past the limit, or a second one
            return false;
        }
        // The extra byte holds a terminator, so the body can also be read as text; a length of 0
        // still yields a valid one-byte buffer. A non-null m_body is also what readBody() takes as
        // the sign of an announced length.
        m_body = static_cast<char*>(std::malloc(size_t(length) + 1));
        if (m_body == nullptr) {
            m_state = kFailed;
            return false;
        }
        m_body[length] = 0;
        m_bodyLength = int32_t(length);
    }
    return true;
}

bool CHTTPSocket::readHeaders() {
    if (!moveTo(kHeaders))
        return false;
    char line[kLineLimit + 1];
    int32_t fill = 0;
    int32_t total = 0;
    while (m_state == kHeaders) {
        char byte = 0;
        // Reading one byte at a time keeps the first body bytes in the connection for readBody().
        // The total also limits a server that sends endless short lines.
        if (receive(&byte, 1) != 1 || ++total > kHeaderBytesLimit)
            return false;
        if (fill == kLineLimit)
            return false; // a header line longer than any this client reads
        line[fill++] = byte;
        if (byte != '\n')
            continue;
        // Just "\r\n" is the blank line that ends the headers. Without a go-ahead yet, the worker
        // parks in kWaitingForGoAhead before any body byte is read.
        if (fill == 2 && line[0] == '\r') {
            return moveTo(m_goAhead ? kReceiving : kWaitingForGoAhead);
        }
        if (fill > 1) {
            line[fill - 1] = 0;
            if (fill >= 2 && line[fill - 2] == '\r')
                line[fill - 2] = 0;
            // A 204 counts as success here, so that work() can leave the state at kNoContent;
            // every other refusal is a failure.
            if (!headerLine(line))
                return m_state == kNoContent;
        }
        fill = 0;
    }
    return false;
}

// Waits for the go-ahead if needed, then reads into the buffer of the announced length or, without
// one, into a fixed-size buffer. It fails as soon as the state is no longer kReceiving, as after a
// stop.
bool CHTTPSocket::readBody() {
    while (m_state == kWaitingForGoAhead) {
        if (m_goAhead)
            moveTo(kReceiving);
        else
            Core::sleep(kGoAheadSliceMs);
        if (Core::stopRequested())
            return false;
    }
    if (m_state != kReceiving)
        return false;
    // Only a body that says how long it is can be known to be whole.
    const bool sized = m_body != nullptr;
    if (!sized && m_lengthRequired)
        return false;
    if (!sized) {
        // Zero-filled and one byte longer than the reading limit, leaving room for the terminator
        // written at the end.
        m_body = static_cast<char*>(std::calloc(kUnsizedBody + 1, 1));
        if (m_body == nullptr)
            return false;
        m_bodyLength = kUnsizedBody;
    }
    const int32_t length = m_bodyLength;
    while (m_received < length) {
        const ssize_t got = receive(m_body + m_received, size_t(length - m_received));
        if (got < 0)
            return false; // an error or a receive that timed out
        if (got == 0 && sized)
            return false; // the server closed before the length it announced: cut short
        if (got == 0)
            break; // a reply without a length ends where the server closed
        m_received += int32_t(got);
        if (m_state != kReceiving)
            return false;
    }
    m_body[m_received] = 0; // an unsized body ends where it ended
    return m_state == kReceiving;
}

// Runs the phases in order, each only if the one before succeeded, and closes the socket before
// the final state is published.
void CHTTPSocket::work() {
    // TLS writes to the socket without MSG_NOSIGNAL: a server that has gone must fail the
    // request, not raise SIGPIPE in the host. The worker is this request's own thread.
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);

    char request[kRequestLimit];
    bool ok = connectSocket();
    // If a stop makes this moveTo() fail, ok stays true, but readHeaders() is then refused by its
    // own moveTo() and the request still fails.
    if (ok && moveTo(kSending)) {
        ok = buildRequest(m_path, m_host, request, sizeof request);
        ok = ok && sendAll(request, std::strlen(request));
    }
    ok = ok && readHeaders();
    if (ok && m_state == kNoContent) {
        closeSocket();
        return;
    }
    ok = ok && readBody();
    closeSocket();
    // Complete only after the whole body, so a reader that sees it sees the body.
    int32_t receiving = kReceiving;
    if (ok && m_state.compare_exchange_strong(receiving, kComplete))
        return;
    m_state = kFailed;
}

// ---- downloader ----------------------------------------------------------------------------

CSimpleHTTPDownloader::~CSimpleHTTPDownloader() {
    stopAll();
    m_socket.close();
}

// Stopping the socket first makes the request threads see kFailed and finish; waiting for them
// before that could last as long as the download.
void CSimpleHTTPDownloader::stopAll() {
    m_socket.stop();
    std::vector<Core::ThreadHandle> threads;
    {
        // The handles are taken out under the lock and waited for outside it, so adding a thread
        // is not blocked meanwhile and no handle is closed twice.
        std::lock_guard<std::mutex> guard(m_threadsLock);
        threads.swap(m_threads);
    }
    for (Core::ThreadHandle thread : threads) {
        Core::waitForHandle(thread);
        Core::closeHandle(thread);
    }
}

// Drives the socket until it ends and fills the job with the outcome. The callback runs on this
// thread, not on the caller's.
std::uint32_t CSimpleHTTPDownloader::requestThread(void* argument) {
    auto* job = static_cast<HTTPRequestJob*>(argument);
    CHTTPSocket& socket = *job->socket;
    // Without a callback there is nobody to ask, so the body is accepted from the start.
    bool goAhead = job->callback == nullptr;
    for (;;) {
        char* body = nullptr;
        int32_t size = 0;
        const int32_t state = socket.poll(job->host, uint16_t(job->port), &body, &size, goAhead, job->path);
        // A 204 also gives result 1, as there is no body to deliver.
        if (state == CHTTPSocket::kFailed || state == CHTTPSocket::kNoContent) {
            job->result = 1;
            break;
        }
        if (state == CHTTPSocket::kWaitingForGoAhead) {
            // The callback is asked again on each poll while the worker still waits; only 1 means
            // yes, and a yes once given is kept even if a later answer differs.
            goAhead = job->callback == nullptr || job->callback(job->user, kHTTPEventHeaders, 0, 0.0f, nullptr) == 1 ||
                      goAhead;
        } else if (state == CHTTPSocket::kReceiving && job->callback) {
            // With 512 of 2048 bytes received the callback gets 0.25. The lower bound of 1 avoids
            // a division by zero for an empty body.
            const int32_t length = std::max(socket.getBodyLength(), int32_t(1));
            job->callback(job->user, kHTTPEventProgress, 0, float(socket.getReceived()) / float(length), nullptr);
        } else if (state == CHTTPSocket::kComplete) {
            if (job->callback) {
                // A body that arrived between two polls still shows its progress reaching the end.
                job->callback(job->user, kHTTPEventProgress, 0, 1.0f, nullptr);
                job->callback(job->user, kHTTPEventComplete, 0, 1.0f, nullptr);
            }
            job->body = body;
            job->size = size;
            job->result = 0;
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    // Must be the last use of job: it lives on the stack of request(), which may return as soon as
    // the event is set.
    job->finished->set();
    return 0;
}

// Blocks until the request has ended. It returns 0 on success and 1 otherwise; an empty reply
// succeeds with *body null and *size 0. A returned body is the caller's to free.
int32_t CSimpleHTTPDownloader::request(const char* host, int32_t port, const char* path, bool lengthRequired,
                                       char** body, int32_t* size, HTTPProgressCallback callback, void* user) {
    *body = nullptr;
    *size = 0;
    Core::Threads::ThreadEvent finished;
    m_socket.reset();
    m_socket.setLengthRequired(lengthRequired);
    HTTPRequestJob job;
    std::snprintf(job.host, sizeof job.host, "%s", host ? host : "");
    job.port = port;
    std::snprintf(job.path, sizeof job.path, "%s", path);
    job.finished = &finished;
    job.socket = &m_socket;
    job.callback = callback;
    job.user = user;
    Core::ThreadHandle thread =
        Core::startThread(&CSimpleHTTPDownloader::requestThread, &job, THREAD_PRIORITY_BELOW_NORMAL);
    if (thread == nullptr)
        return 1;
    {
        std::lock_guard<std::mutex> guard(m_threadsLock);
        // The handle is kept after the request is over, for stopAll() to wait on and close.
        m_threads.push_back(thread);
    }
    finished.wait();
    if (job.body && job.size > 0) {
        *body = job.body;
        *size = job.size;
    } else {
        // A completed but empty reply still has an allocated buffer, which the caller never sees,
        // so it is released here.
        std::free(job.body);
    }
    return job.result;
}

int32_t CSimpleHTTPDownloader::getToMemory(const char* host, int32_t port, const char* pathFormat, char** body,
                                           int32_t* size, HTTPProgressCallback callback, void* user, ...) {
    char path[2060];
    va_list arguments;
    va_start(arguments, user);
    // The arguments after user fill pathFormat; the result is cut to the buffer, terminator
    // included.
    std::vsnprintf(path, sizeof path, pathFormat, arguments);
    va_end(arguments);
    return request(host, port, path, false, body, size, callback, user);
}

int32_t CSimpleHTTPDownloader::getToFile(const char* host, int32_t port, const char* pathFormat, const char* folder,
                                         const CDownloadName& name, std::string* savedPath,
                                         HTTPProgressCallback callback, void* user, ...) {
    char path[2060];
    va_list arguments;
    va_start(arguments, user);
    std::vsnprintf(path, sizeof path, pathFormat, arguments);
    va_end(arguments);
    char* body = nullptr;
    int32_t size = 0;
    // Requiring a length turns a connection closed early into an error; without one it would look
    // like the normal end of a reply.
    const int32_t result = request(host, port, path, true, &body, &size, callback, user);
    if (result != 0 || body == nullptr)
        return 1; // an empty installer is no download either
    // The body is whole before its file exists, so a failed request never leaves one.
    const std::string saved = CDownloadFile::save(folder, name, body, std::size_t(size));
    std::free(body);
    // Returns 2 when the download arrived but could not be stored, 1 when it never arrived, so the
    // caller can tell them apart.
    if (saved.empty())
        return 2;
    if (savedPath != nullptr)
        *savedPath = saved;
    return 0;
}

} // namespace Pyxen
