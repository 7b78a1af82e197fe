// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/update/tls_channel.h"

#include <algorithm>
#include <arpa/inet.h>
#include <climits>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace Pyxen {

CTLSChannel::~CTLSChannel() {
    close();
}

bool CTLSChannel::prepare(const char* host, const std::string& extraCAFile) {
    close();
    ERR_clear_error();
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (context == nullptr)
        return false;
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    // The system's roots; a machine without any still trusts the extra file alone.
    SSL_CTX_set_default_verify_paths(context);
    bool ready = extraCAFile.empty() || SSL_CTX_load_verify_locations(context, extraCAFile.c_str(), nullptr) == 1;
    m_session = ready ? SSL_new(context) : nullptr;
    // The session holds its own reference to the context.
    SSL_CTX_free(context);
    if (m_session == nullptr)
        return false;
    X509_VERIFY_PARAM* check = SSL_get0_param(m_session);
    X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    in_addr address{};
    if (::inet_pton(AF_INET, host, &address) == 1) {
        ready = X509_VERIFY_PARAM_set1_ip_asc(check, host) == 1;
    } else {
        ready = SSL_set_tlsext_host_name(m_session, host) == 1 && X509_VERIFY_PARAM_set1_host(check, host, 0) == 1;
    }
    if (!ready)
        close();
    return ready;
}

bool CTLSChannel::handshake(int socket) {
    m_connected = m_session != nullptr && SSL_set_fd(m_session, socket) == 1 && SSL_connect(m_session) == 1 &&
                  SSL_get_verify_result(m_session) == X509_V_OK;
    if (!m_connected)
        close();
    return m_connected;
}

ssize_t CTLSChannel::send(const char* bytes, std::size_t size) {
    if (m_session == nullptr)
        return -1;
    const int written = SSL_write(m_session, bytes, int(std::min<std::size_t>(size, INT_MAX)));
    return written > 0 ? written : -1;
}

ssize_t CTLSChannel::receive(char* bytes, std::size_t size) {
    if (m_session == nullptr)
        return -1;
    const int got = SSL_read(m_session, bytes, int(std::min<std::size_t>(size, INT_MAX)));
    if (got > 0)
        return got;
    // Only the server's orderly close_notify counts as the end of the stream; a connection
    // dropped without it may be a cut an attacker made, and fails like any other error.
    return SSL_get_error(m_session, got) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

void CTLSChannel::close() {
    if (m_session != nullptr) {
        SSL_free(m_session);
        m_session = nullptr;
    }
    m_connected = false;
}

} // namespace Pyxen
