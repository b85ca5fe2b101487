#include "plugins/dialbox/outputs/socket_ssl.h"

#include "platform/broken_pipe_guard.h"

#include <cstdlib>
#include <openssl/err.h>
#include <openssl/ssl.h>

namespace dialbox {
namespace {

constexpr char certificateFile[] = "cert.pem";
constexpr char privateKeyFile[] = "prov.pem";

// A shared library looks after itself. A copy inside this module would leave its clean-up to the
// end of the process, when the module may be gone; our own atexit runs when the module is unloaded.
bool startLibrary()
{
    static const bool started =
        KORVANE_OPENSSL_LINKED_IN
            ? OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr) && std::atexit(OPENSSL_cleanup) == 0
            : OPENSSL_init_ssl(0, nullptr);
    return started;
}

// Without this, an encrypted key would have the library prompt on the host's terminal.
int refusePassword(char*, int, int, void*)
{
    return -1;
}

// A step that has to wait for the peer is to be taken again, as soon as it can go on.
platform::IoStatus statusOf(int error)
{
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE
               ? platform::IoStatus::timedOut
               : platform::IoStatus::failed;
}

// The thread's error queue is shared with the host, who may use the library too.
bool withoutErrorsLeft(bool succeeded)
{
    if (!succeeded)
        ERR_clear_error();
    return succeeded;
}

} // namespace

void tSslRelease::operator()(SSL_CTX* context) const
{
    SSL_CTX_free(context);
}

void tSslRelease::operator()(SSL* session) const
{
    SSL_free(session);
}

bool tSslContext::createServer()
{
    handle.reset(startLibrary() ? SSL_CTX_new(TLS_server_method()) : nullptr);
    // The same floor in every build, whatever a system's configuration says.
    if (!handle || SSL_CTX_set_min_proto_version(handle.get(), TLS1_2_VERSION) != 1) {
        handle.reset();
        return withoutErrorsLeft(false);
    }

    SSL_CTX_set_default_passwd_cb(handle.get(), refusePassword);
    // A client would otherwise be free to start a handshake in the middle of the data.
    SSL_CTX_set_options(handle.get(), SSL_OP_NO_RENEGOTIATION);
    return true;
}

bool tSslContext::loadCertificates()
{
    const bool loaded =
        createServer() &&
        SSL_CTX_use_certificate_file(handle.get(), certificateFile, SSL_FILETYPE_PEM) > 0 &&
        SSL_CTX_use_PrivateKey_file(handle.get(), privateKeyFile, SSL_FILETYPE_PEM) > 0 &&
        SSL_CTX_check_private_key(handle.get());
    if (!loaded)
        handle.reset();
    return withoutErrorsLeft(loaded);
}

bool TSocketSSL::attach(const tSslContext& context)
{
    session.reset(context.handle ? SSL_new(context.handle.get()) : nullptr);
    broken = false;
    if (!session || !SSL_set_fd(session.get(), static_cast<int>(socketHandle()))) {
        session.reset();
        return withoutErrorsLeft(false);
    }

    SSL_set_accept_state(session.get());
    // A send answers as soon as a record is out, so that the caller knows how far it got; a send
    // that has to be repeated may find its bytes elsewhere, in a buffer that has been refilled.
    SSL_set_mode(session.get(),
                 SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    return true;
}

platform::IoStatus TSocketSSL::handshake()
{
    const platform::BrokenPipeGuard guard;
    const int result = SSL_do_handshake(session.get());
    return result == 1 ? platform::IoStatus::done : statusOf(takeError(result));
}

bool TSocketSSL::holdsInput() const
{
    return session && SSL_has_pending(session.get());
}

platform::IoResult TSocketSSL::send(std::span<const uint8_t> bytes)
{
    if (!session)
        return TSocket::send(bytes);

    const platform::BrokenPipeGuard guard;
    size_t count = 0;
    const int result = SSL_write_ex(session.get(), bytes.data(), bytes.size(), &count);
    return outcome(result, count);
}

platform::IoResult TSocketSSL::recv(std::span<uint8_t> into)
{
    if (!session)
        return TSocket::recv(into);

    // Reading may have to write an alert.
    const platform::BrokenPipeGuard guard;
    size_t count = 0;
    const int result = SSL_read_ex(session.get(), into.data(), into.size(), &count);
    return outcome(result, count);
}

void TSocketSSL::close()
{
    if (session && !broken && SSL_is_init_finished(session.get())) {
        const platform::BrokenPipeGuard guard;
        SSL_shutdown(session.get());
        ERR_clear_error();
    }
    session.reset();
    broken = false;
    TSocket::close();
}

platform::IoResult TSocketSSL::outcome(int result, size_t count)
{
    if (result > 0)
        return {platform::IoStatus::done, count};

    const int error = takeError(result);
    return error == SSL_ERROR_ZERO_RETURN ? platform::IoResult{platform::IoStatus::done, 0}
                                          : platform::IoResult{statusOf(error)};
}

int TSocketSSL::takeError(int result)
{
    const int error = SSL_get_error(session.get(), result);
    ERR_clear_error();
    broken = broken || error == SSL_ERROR_SYSCALL || error == SSL_ERROR_SSL;
    return error;
}

} // namespace dialbox
