// SPDX-License-Identifier: GPL-3.0-or-later
// The TLS layer of the update notifier's HTTP client, through the system's OpenSSL: a client
// session over a connected socket that accepts a server only when its certificate chains to a
// trusted root (the system's, plus those of an extra CA file when one is named) and names the
// host that was asked for. Owned by the connection's worker thread for one request.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

struct ssl_st;

namespace Pyxen {

class CTLSChannel {
public:
    CTLSChannel() = default;
    ~CTLSChannel();
    CTLSChannel(const CTLSChannel&) = delete;
    CTLSChannel& operator=(const CTLSChannel&) = delete;

    // Reads the roots and sets up the checks for host (a name or an IPv4 address); false when the
    // extra CA file cannot be read. Done before connecting: reading the system's roots takes a
    // while, and a server that has accepted the connection waits for the handshake meanwhile.
    bool prepare(const char* host, const std::string& extraCAFile);
    // The handshake of a prepared session over a connected, blocking socket (its timeouts apply);
    // false when it fails or the server's certificate is not trusted for the host. The socket
    // stays the caller's.
    bool handshake(int socket);
    // As send and recv: the bytes moved, 0 when the server closed, below 0 on an error.
    ssize_t send(const char* bytes, std::size_t size);
    ssize_t receive(char* bytes, std::size_t size);
    void close();
    bool isOpen() const { return m_session != nullptr && m_connected; }

private:
    ssl_st* m_session = nullptr;
    bool m_connected = false;
};

} // namespace Pyxen
