// The libsodium functions the signature check calls, each passed on to libsodium opened on first use: only a
// self-update checks a signature, so no other start loads it. Without libsodium every signature is refused.
#include "core/LazyLibrary.h"

#include <sodium.h>

namespace {

template<class F>
F *resolve(const char *name)
{
    static brx::LazyLibrary library("libsodium.so.23");
    return library.function<F>(name);
}

} // namespace

extern "C" {

int sodium_init(void)
{
    static const auto f = resolve<int()>("sodium_init");
    return f ? f() : -1;
}

int crypto_hash_sha512_init(crypto_hash_sha512_state *state)
{
    static const auto f = resolve<int(crypto_hash_sha512_state *)>("crypto_hash_sha512_init");
    return f ? f(state) : -1;
}

int crypto_hash_sha512_update(crypto_hash_sha512_state *state, const unsigned char *in, unsigned long long length)
{
    static const auto f =
        resolve<int(crypto_hash_sha512_state *, const unsigned char *, unsigned long long)>("crypto_hash_sha512_update");
    return f ? f(state, in, length) : -1;
}

int crypto_hash_sha512_final(crypto_hash_sha512_state *state, unsigned char *out)
{
    static const auto f = resolve<int(crypto_hash_sha512_state *, unsigned char *)>("crypto_hash_sha512_final");
    return f ? f(state, out) : -1;
}

// Without the library the reduced scalar is all zeros, which no check accepts.
void crypto_core_ed25519_scalar_reduce(unsigned char *r, const unsigned char *s)
{
    static const auto f = resolve<void(unsigned char *, const unsigned char *)>("crypto_core_ed25519_scalar_reduce");
    if (f) {
        f(r, s);
        return;
    }
    for (int i = 0; i < 32; ++i)
        r[i] = 0;
}

int crypto_scalarmult_ed25519_base_noclamp(unsigned char *q, const unsigned char *n)
{
    static const auto f = resolve<int(unsigned char *, const unsigned char *)>("crypto_scalarmult_ed25519_base_noclamp");
    return f ? f(q, n) : -1;
}

int crypto_scalarmult_ed25519_noclamp(unsigned char *q, const unsigned char *n, const unsigned char *p)
{
    static const auto f =
        resolve<int(unsigned char *, const unsigned char *, const unsigned char *)>("crypto_scalarmult_ed25519_noclamp");
    return f ? f(q, n, p) : -1;
}

int crypto_core_ed25519_sub(unsigned char *r, const unsigned char *p, const unsigned char *q)
{
    static const auto f =
        resolve<int(unsigned char *, const unsigned char *, const unsigned char *)>("crypto_core_ed25519_sub");
    return f ? f(r, p, q) : -1;
}

} // extern "C"
