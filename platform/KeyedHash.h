#pragma once

// HMAC-SHA-256 (RFC 2104, FIPS 180-4) under one key for many messages, from the system's
// cryptography: OpenSSL's libcrypto on Linux, CNG (bcrypt.dll) on Windows.

#include <array>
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

}  // namespace idq
