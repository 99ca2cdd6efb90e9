// A tiny program on the real host for the smoke test: draws a box, echoes the
// keys it decodes, counts the ticks. Alt-Q ends it.
#include <cstdio>
#include <string>

#include "platform/real_host.h"

int main() {
  qz::RealHostOptions options;
  options.sound = "none";
  auto host = qz::makeRealHost(options);
  qz::Screen& s = host->screen();
  s.color(7, 0);
  s.clear();
  s.put(1, 1, "\xC9" + std::string(20, '\xCD') + "\xBB", 14, 1);
  s.put(2, 1, "\xBA  HOST DEMO \xFA KEYS  \xBA", 14, 1);
  s.put(3, 1, "\xC8" + std::string(20, '\xCD') + "\xBC", 14, 1);
  s.put(5, 1, "READY", 15, 0);
  int ticks = 0;
  host->setTick([&] {
    char text[32];
    std::snprintf(text, sizeof text, "TICK %d", ++ticks);
    s.put(7, 1, text, 10, 0);
  });
  for (;;) {
    qz::Key k = host->readKey();
    if (k == qz::Key::extended(qz::scan::altLetter('q'))) break;
    char text[40];
    std::snprintf(text, sizeof text, "KEY %d:%d.     ", k.ch, k.scan);
    s.put(10, 1, text, 15, 0);
  }
  return 0;
}
