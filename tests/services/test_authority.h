// SPDX-License-Identifier: GPL-3.0-or-later
// A certificate authority made when a test runs, for the HTTPS tests of the update notifier: a
// fresh P-256 root, its certificate as a PEM file for the client to trust, and server contexts
// whose certificates it signs for the names a test gives. Nothing of it is stored in the tree.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace HttpTest {

class CTestAuthority {
public:
    explicit CTestAuthority(const char* name = "Corvane Test Root") {
        m_key = EVP_EC_gen("P-256");
        m_certificate =
            makeCertificate(m_key, name, nullptr, "critical,CA:TRUE", "critical,keyCertSign,cRLSign", nullptr);
    }
    ~CTestAuthority() {
        X509_free(m_certificate);
        EVP_PKEY_free(m_key);
    }
    CTestAuthority(const CTestAuthority&) = delete;
    CTestAuthority& operator=(const CTestAuthority&) = delete;

    // Writes the root certificate as PEM to path.
    void writeCertificate(const std::string& path) const {
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr || PEM_write_X509(file, m_certificate) != 1)
            throw std::runtime_error("cannot write " + path);
        std::fclose(file);
    }

    // A server context (the caller frees it) whose certificate this root signed for the given
    // subject alternative names ("IP:127.0.0.1,DNS:localhost").
    SSL_CTX* serverContext(const char* altNames) const {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* certificate = makeCertificate(key, "Corvane Test Server", this, "critical,CA:FALSE",
                                            "critical,digitalSignature", altNames);
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(context, certificate);
        SSL_CTX_use_PrivateKey(context, key);
        X509_free(certificate);
        EVP_PKEY_free(key);
        return context;
    }

private:
    static void addExtension(X509* certificate, X509V3_CTX& context, int nid, const char* value) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }

    X509* makeCertificate(EVP_PKEY* key, const char* commonName, const CTestAuthority* issuer, const char* constraints,
                          const char* usage, const char* altNames) const {
        static long serial = 1;
        X509* certificate = X509_new();
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial++);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* subject = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                                   -1, 0);
        X509* signer = issuer != nullptr ? issuer->m_certificate : certificate;
        X509_set_issuer_name(certificate, X509_get_subject_name(signer));
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, signer, certificate, nullptr, nullptr, 0);
        addExtension(certificate, context, NID_basic_constraints, constraints);
        addExtension(certificate, context, NID_key_usage, usage);
        addExtension(certificate, context, NID_subject_key_identifier, "hash");
        if (altNames != nullptr)
            addExtension(certificate, context, NID_subject_alt_name, altNames);
        X509_sign(certificate, issuer != nullptr ? issuer->m_key : key, EVP_sha256());
        return certificate;
    }

    EVP_PKEY* m_key = nullptr;
    X509* m_certificate = nullptr;
};

} // namespace HttpTest
