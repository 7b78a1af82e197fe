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

    // The handshake over a connected, blocking socket (its timeouts apply); false when it fails
    // or the server's certificate is not trusted for host (a name or an IPv4 address). The socket
    // stays the caller's.
    bool open(int socket, const char* host, const std::string& extraCAFile);
    // As send and recv: the bytes moved, 0 when the server closed, below 0 on an error.
    ssize_t send(const char* bytes, std::size_t size);
    ssize_t receive(char* bytes, std::size_t size);
    void close();
    bool isOpen() const { return m_session != nullptr; }

private:
    ssl_st* m_session = nullptr;
};

} // namespace Pyxen
