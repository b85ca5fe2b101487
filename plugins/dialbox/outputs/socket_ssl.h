#pragma once

#include "plugins/common/socket.h"

#include <memory>

struct ssl_ctx_st;
struct ssl_st;

namespace dialbox {

struct tSslRelease {
    void operator()(ssl_ctx_st* context) const;
    void operator()(ssl_st* session) const;
};

// What the TLS sessions of a server share: its certificate and key.
class tSslContext {
public:
    // Replaces the context by a fresh one without a certificate.
    bool createServer();

    // The same, with "cert.pem" and the unencrypted key "prov.pem" from the current folder. After a
    // failure there is no context.
    bool loadCertificates();

private:
    friend class TSocketSSL;

    std::unique_ptr<ssl_ctx_st, tSslRelease> handle;
};

// A socket that transfers through TLS once a session is attached, and plainly until then.
class TSocketSSL final : public plugin::TSocket {
public:
    // Runs the server's side of the handshake, at once: on a non-blocking socket it fails unless
    // the peer is ahead.
    bool attach(const tSslContext& context);

    platform::IoResult send(std::span<const uint8_t> bytes) override;
    platform::IoResult recv(std::span<uint8_t> into) override;
    void close() override;

private:
    platform::IoResult outcome(int result, size_t count) const;

    std::unique_ptr<ssl_st, tSslRelease> session;
};

} // namespace dialbox
