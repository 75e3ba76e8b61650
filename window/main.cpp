// Program entry (placeholder until the window lands).
#include <cstdio>

int main() {
  std::puts("maskcheck: the window is not built yet");
  return 0;
}
