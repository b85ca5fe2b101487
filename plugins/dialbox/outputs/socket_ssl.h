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
    TSocketSSL() = default;
    TSocketSSL(const TSocketSSL&) = delete;
    TSocketSSL& operator=(const TSocketSSL&) = delete;
    ~TSocketSSL() override { close(); }

    // Gives the socket a session for the server's side of a handshake, which `handshake` then
    // carries out. Fails without a context.
    bool attach(const tSslContext& context);

    // Takes the handshake as far as the peer allows. On a non-blocking socket it is timedOut while
    // the peer has yet to answer, and is to be called again.
    platform::IoStatus handshake();

    bool encrypts() const { return session != nullptr; }

    // Whether the session has read from the socket what it has not yet handed on, so that a
    // readiness test of the socket would miss it.
    bool holdsInput() const;

    // Under a session a send may take fewer bytes than it is given. One that is timedOut has begun
    // a record, and must be repeated with the same bytes at the front.
    platform::IoResult send(std::span<const uint8_t> bytes) override;
    platform::IoResult recv(std::span<uint8_t> into) override;

    // Tells the peer of a sound session that this is the end, so that it can tell it from a
    // connection that someone else has cut. A peer without room for that is not waited for.
    void close() override;

private:
    platform::IoResult outcome(int result, size_t count);
    // Answers why the session's last step did not succeed, and empties the thread's error queue.
    int takeError(int result);

    std::unique_ptr<ssl_st, tSslRelease> session;
    // After a failure of the connection or of the protocol the session can say nothing more.
    bool broken = false;
};

} // namespace dialbox
