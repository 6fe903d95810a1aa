#include <platform/KeyedHash.h>
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <stdexcept>
#include <string>
#include <vector>

namespace idq {

struct TKeyedHash::TState {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  std::vector<unsigned char> key;
  ~TState() {
    ClearSecret(key.data(), key.size());
    if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
};

TKeyedHash::TKeyedHash(std::string_view key) : state_(std::make_unique<TState>()) {
  state_->key.assign(key.begin(), key.end());
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_SHA256_ALGORITHM,
                                                  nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
    state_->algorithm = nullptr;
    throw std::runtime_error("HMAC-SHA-256 is not available from the system (CNG)");
  }
}

TKeyedHash::~TKeyedHash() = default;

TKeyedHash::TDigest TKeyedHash::Digest(std::string_view message) const {
  TDigest digest{};
  BCRYPT_HASH_HANDLE hash = nullptr;
  // One hash object a digest: reusable ones need Windows 8, and wine may lack them.
  const bool done =
      BCRYPT_SUCCESS(BCryptCreateHash(state_->algorithm, &hash, nullptr, 0, state_->key.data(),
                                      static_cast<ULONG>(state_->key.size()), 0)) &&
      BCRYPT_SUCCESS(BCryptHashData(hash,
                                    reinterpret_cast<PUCHAR>(const_cast<char*>(message.data())),
                                    static_cast<ULONG>(message.size()), 0)) &&
      BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
  if (hash != nullptr) BCryptDestroyHash(hash);
  if (!done) throw std::runtime_error("HMAC-SHA-256 failed in the system (CNG)");
  return digest;
}

void ClearSecret(void* data, std::size_t size) { SecureZeroMemory(data, size); }

}  // namespace idq
