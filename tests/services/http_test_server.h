// SPDX-License-Identifier: GPL-3.0-or-later
// A one-connection-at-a-time HTTP server for the update notifier's tests, on the loopback
// interface unless given another address of this machine, speaking HTTPS when given a TLS
// context: each accepted connection reads the request up to its empty line, records it, then
// sends the next scripted reply (optionally slowly, or holding the connection open). A TLS
// connection whose handshake fails is closed without reading or recording anything.
#pragma once

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace HttpTest {

struct Reply {
    std::string bytes;
    // Pause between chunks of chunkSize bytes (0: all at once).
    std::chrono::milliseconds pause{0};
    std::size_t chunkSize = 0;
    // Keep the connection open this long after the reply (no close).
    std::chrono::milliseconds holdOpen{0};
    // Over TLS: close without the close_notify alert that ends a stream properly.
    bool abruptClose = false;
};

class CServer {
public:
    // tls (the server takes a reference of its own) makes it an HTTPS server; address is an
    // IPv4 address of this machine in host order.
    explicit CServer(SSL_CTX* tls = nullptr, uint32_t listenAddress = INADDR_LOOPBACK) : m_tls(tls) {
        if (m_tls != nullptr)
            SSL_CTX_up_ref(m_tls);
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(listenAddress);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~CServer() {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
        SSL_CTX_free(m_tls);
    }
    CServer(const CServer&) = delete;
    CServer& operator=(const CServer&) = delete;

    int port() const { return m_port; }
    void add(Reply reply) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_replies.push_back(std::move(reply));
    }
    // Whether any client connected: accepted, or waiting in the listener's queue.
    bool wasConnected() const {
        pollfd waiting{m_listener, POLLIN, 0};
        return ::poll(&waiting, 1, 0) == 1 || m_connections > 0;
    }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests;
    }

private:
    void serve() {
        // A client that closes early must fail a TLS write, not end the test program.
        sigset_t brokenPipe;
        sigemptyset(&brokenPipe);
        sigaddset(&brokenPipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 50) != 1)
                continue;
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            ++m_connections;
            // A client that went quiet never holds the server for good; generous, since a client
            // on a busy machine may be slow to start its handshake.
            timeval timeout{30, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            SSL* tls = nullptr;
            if (m_tls != nullptr) {
                tls = SSL_new(m_tls);
                SSL_set_fd(tls, connection);
                if (SSL_accept(tls) != 1) {
                    SSL_free(tls);
                    ::close(connection);
                    continue;
                }
            }
            auto receive = [&](char* byte) {
                return tls != nullptr ? SSL_read(tls, byte, 1) == 1 : ::recv(connection, byte, 1, 0) == 1;
            };
            auto send = [&](const char* bytes, std::size_t size) {
                if (tls != nullptr)
                    SSL_write(tls, bytes, int(size));
                else
                    ::send(connection, bytes, size, MSG_NOSIGNAL);
            };
            std::string request;
            char byte = 0;
            while (request.find("\r\n\r\n") == std::string::npos && request.find("\n\r\n") == std::string::npos &&
                   receive(&byte))
                request += byte;
            Reply reply;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_requests.push_back(request);
                if (!m_replies.empty()) {
                    reply = m_replies.front();
                    m_replies.pop_front();
                }
            }
            const std::size_t chunk = reply.chunkSize ? reply.chunkSize : reply.bytes.size();
            for (std::size_t sent = 0; sent < reply.bytes.size() && !m_stop; sent += chunk) {
                send(reply.bytes.data() + sent, std::min(chunk, reply.bytes.size() - sent));
                if (reply.pause.count())
                    std::this_thread::sleep_for(reply.pause);
            }
            const auto end = std::chrono::steady_clock::now() + reply.holdOpen;
            while (!m_stop && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (tls != nullptr) {
                if (!reply.abruptClose)
                    SSL_shutdown(tls);
                SSL_free(tls);
            }
            ::close(connection);
        }
    }

    SSL_CTX* m_tls = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::mutex m_lock;
    std::deque<Reply> m_replies;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

inline std::string ok(const std::string& body, bool withLength = true, const char* lengthKey = "Content-Length") {
    std::string reply = "HTTP/1.1 200 OK\r\n";
    if (withLength)
        reply += std::string(lengthKey) + ": " + std::to_string(body.size()) + "\r\n";
    return reply + "\r\n" + body;
}

} // namespace HttpTest
