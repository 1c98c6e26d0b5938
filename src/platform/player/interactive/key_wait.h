// How the keyboard waits when the key buffer is empty: each backend a player plays on defines it.
#pragma once

#include <cstdint>
#include <optional>

namespace key_wait {

// Waits until a key may have come; returns it when the wait took it from the buffer. Returns
// without one when woken for a quit request (or spuriously): the caller looks at the flag again.
std::optional<std::uint8_t> WaitForKey();

}  // namespace key_wait
