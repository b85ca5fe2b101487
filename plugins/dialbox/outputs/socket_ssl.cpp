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
    if (handle)
        SSL_CTX_set_default_passwd_cb(handle.get(), refusePassword);
    return withoutErrorsLeft(handle != nullptr);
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
    const platform::BrokenPipeGuard guard;
    session.reset(context.handle ? SSL_new(context.handle.get()) : nullptr);
    return withoutErrorsLeft(session &&
                             SSL_set_fd(session.get(), static_cast<int>(socketHandle())) &&
                             SSL_accept(session.get()) == 1);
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
    session.reset();
    TSocket::close();
}

platform::IoResult TSocketSSL::outcome(int result, size_t count) const
{
    if (result > 0)
        return {platform::IoStatus::done, count};

    const int error = SSL_get_error(session.get(), result);
    ERR_clear_error();
    switch (error) {
    case SSL_ERROR_ZERO_RETURN:
        return {platform::IoStatus::done, 0};
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
        return {platform::IoStatus::timedOut};
    default:
        return {platform::IoStatus::failed};
    }
}

} // namespace dialbox
