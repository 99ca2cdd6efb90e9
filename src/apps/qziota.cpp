// The real-time logger.
#include <cstdio>

int main() {
  std::puts("qziota: not built yet");
  return 0;
}
