// SPDX-License-Identifier: GPL-3.0-or-later
// A one-connection-at-a-time HTTP server on the loopback interface for the update notifier's
// tests: each accepted connection reads the request up to its empty line, records it, then sends
// the next scripted reply (optionally slowly, or holding the connection open).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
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
};

class CServer {
public:
    CServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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
    }
    CServer(const CServer&) = delete;
    CServer& operator=(const CServer&) = delete;

    int port() const { return m_port; }
    void add(Reply reply) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_replies.push_back(std::move(reply));
    }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_requests;
    }

private:
    void serve() {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 50) != 1)
                continue;
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            std::string request;
            char byte = 0;
            while (request.find("\r\n\r\n") == std::string::npos && request.find("\n\r\n") == std::string::npos &&
                   ::recv(connection, &byte, 1, 0) == 1)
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
                ::send(connection, reply.bytes.data() + sent, std::min(chunk, reply.bytes.size() - sent), MSG_NOSIGNAL);
                if (reply.pause.count())
                    std::this_thread::sleep_for(reply.pause);
            }
            const auto end = std::chrono::steady_clock::now() + reply.holdOpen;
            while (!m_stop && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::close(connection);
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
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
