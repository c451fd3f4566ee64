// The OpenSSL functions the signature check calls to read the publisher's key, each passed on to libcrypto
// opened on first use: only a self-update checks a signature, so no other start loads libcrypto for it.
// Without libcrypto no key is read and every signature is refused.
#include "core/LazyLibrary.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

template<class F>
F *resolve(const char *name)
{
    static brx::LazyLibrary library("libcrypto.so.3");
    return library.function<F>(name);
}

} // namespace

extern "C" {

BIO *BIO_new_mem_buf(const void *buf, int len)
{
    static const auto f = resolve<BIO *(const void *, int)>("BIO_new_mem_buf");
    return f ? f(buf, len) : nullptr;
}

int BIO_free(BIO *bio)
{
    static const auto f = resolve<int(BIO *)>("BIO_free");
    return f ? f(bio) : 0;
}

EVP_PKEY *PEM_read_bio_PUBKEY(BIO *bio, EVP_PKEY **key, pem_password_cb *cb, void *u)
{
    static const auto f = resolve<EVP_PKEY *(BIO *, EVP_PKEY **, pem_password_cb *, void *)>("PEM_read_bio_PUBKEY");
    return f ? f(bio, key, cb, u) : nullptr;
}

int EVP_PKEY_get_id(const EVP_PKEY *key)
{
    static const auto f = resolve<int(const EVP_PKEY *)>("EVP_PKEY_get_id");
    return f ? f(key) : EVP_PKEY_NONE;
}

void EVP_PKEY_free(EVP_PKEY *key)
{
    static const auto f = resolve<void(EVP_PKEY *)>("EVP_PKEY_free");
    if (f)
        f(key);
}

int EVP_PKEY_get_raw_public_key(const EVP_PKEY *key, unsigned char *pub, size_t *length)
{
    static const auto f = resolve<int(const EVP_PKEY *, unsigned char *, size_t *)>("EVP_PKEY_get_raw_public_key");
    return f ? f(key, pub, length) : 0;
}

} // extern "C"
