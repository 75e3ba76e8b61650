// Snapshot comparison for the screen window's repaints.
#include "screen_change.h"

#include <cstddef>
#include <cstring>

namespace maskcheck {

bool SameScreen(const gpibsim_screen& a, const gpibsim_screen& b) {
  if (a.version >= 2 && b.version >= 2) return a.generation == b.generation;
  if (a.version != b.version) return false;
  // Bytes, not values: a NaN level stays equal to itself.
  constexpr std::size_t kFirstLayout = offsetof(gpibsim_screen, generation);
  return std::memcmp(&a, &b, kFirstLayout) == 0;
}

}  // namespace maskcheck
