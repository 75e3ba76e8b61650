// NewRunId from the system's random source.
#include "run_id.h"

#include <cstdio>
#include <random>

namespace maskcheck {

std::string NewRunId() {
  std::random_device source;
  const unsigned long long high = source();
  const unsigned long long low = source();
  char text[17];
  std::snprintf(text, sizeof text, "%08llx%08llx", high & 0xffffffffULL, low & 0xffffffffULL);
  return text;
}

}  // namespace maskcheck
