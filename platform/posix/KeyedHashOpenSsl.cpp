/*
 * Computes HMAC-SHA-256 through libcrypto's EVP_MAC interface. The constructor fetches the
 * algorithm and keys one context, which each Digest call restarts, feeds and finishes. Digest is
 * const yet changes that context, so two threads must not call it on one object at the same time.
 */
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <platform/KeyedHash.h>

#include <stdexcept>
#include <string>

namespace idq {

// The key is set once; each digest starts again from it.
struct TKeyedHash::TState {
  EVP_MAC* mac = nullptr;
  EVP_MAC_CTX* context = nullptr;
  ~TState() {
    EVP_MAC_CTX_free(context);
    EVP_MAC_free(mac);
  }
};

TKeyedHash::TKeyedHash(std::string_view key) : state_(std::make_unique<TState>()) {
  state_->mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  // A failed fetch leaves the context null, so the one test below covers both failures.
  if (state_->mac != nullptr) state_->context = EVP_MAC_CTX_new(state_->mac);
  char digest[] = "SHA256";
  // The parameter points at `digest` rather than copying it, so the array must live until
  // EVP_MAC_init returns; length 0 has the terminated text measured.
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
  if (state_->context == nullptr ||
      EVP_MAC_init(state_->context, reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                   params) != 1) {
    // state_ is already built, so its destructor frees whatever was obtained; both free functions
    // accept null.
    throw std::runtime_error("HMAC-SHA-256 is not available from libcrypto");
  }
}

TKeyedHash::~TKeyedHash() = default;

TKeyedHash::TDigest TKeyedHash::Digest(std::string_view message) const {
  TDigest digest{};
  std::size_t size = 0;
  // A null key starts again from the one set.
  if (EVP_MAC_init(state_->context, nullptr, 0, nullptr) != 1 ||
      EVP_MAC_update(state_->context, reinterpret_cast<const unsigned char*>(message.data()),
                     message.size()) != 1 ||
      EVP_MAC_final(state_->context, digest.data(), &size, digest.size()) != 1 ||
      size != digest.size()) {
    throw std::runtime_error("HMAC-SHA-256 failed in libcrypto");
  }
  return digest;
}

void ClearSecret(void* data, std::size_t size) { OPENSSL_cleanse(data, size); }

}  // namespace idq
