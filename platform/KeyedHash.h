#pragma once

// HMAC-SHA-256 (RFC 2104, FIPS 180-4) under one key for many messages, from the system's
// cryptography: OpenSSL's libcrypto on Linux, CNG (bcrypt.dll) on Windows.

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

namespace idq {

class TKeyedHash {
 public:
  using TDigest = std::array<unsigned char, 32>;

  // Throws std::runtime_error when the system's cryptography cannot set it up.
  explicit TKeyedHash(std::string_view key);
  ~TKeyedHash();
  TKeyedHash(const TKeyedHash&) = delete;
  TKeyedHash& operator=(const TKeyedHash&) = delete;

  // HMAC-SHA-256 of `message` under the key.
  TDigest Digest(std::string_view message) const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// Overwrites the `size` bytes at `data` with zeros in a way the compiler keeps, for a key's copy
// before its memory is given back.
void ClearSecret(void* data, std::size_t size);

}  // namespace idq
