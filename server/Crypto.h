#pragma once
// Secrets and ids: random bytes from the system, SHA-256, and comparisons that take the same time whatever
// the bytes, so a token cannot be guessed a byte at a time from answer times.
#include <string>
#include <string_view>

namespace qs {

// `bytes` random bytes written as URL-safe base64 without padding (22 characters for 16 bytes).
std::string RandomToken(size_t bytes);
// Eight characters from an alphabet without look-alikes (no 0/O, 1/I/L), as "XXXX-XXXX".
std::string RandomTransferCode();
// The lowercase hex SHA-256 of `salt` followed by `secret`.
std::string SaltedHash(std::string_view salt, std::string_view secret);
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace qs
