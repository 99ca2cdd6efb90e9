// The post-contest program.
#include <cstdio>

int main() {
  std::puts("qzicheck: not built yet");
  return 0;
}
