// What the keyers' peers send back and the voice keyer's files: the bytes a
// WinKeyer sends (its version, status, speed-pot and echo bytes), a radio
// server's replies to the Hamlib keyer, or a WAV file (the first byte chooses).
#include "fuzz_support.h"
#include "station/hamlib_keyer.h"
#include "station/voice_keyer.h"
#include "station/winkeyer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = qz::fuzz::bytesOf(data, size);
  const unsigned choice = qz::fuzz::takeChoice(bytes) % 3;
  if (choice == 2) {
    std::string error;
    qz::ReadWav(qz::fuzz::inputFile("F1.WAV", bytes), error);
    return 0;
  }
  qz::fuzz::PromptHost host("");
  const std::string input(bytes);
  host.onSerialOpen = [&](qz::test::FakeSerial& line) {
    // Half the bytes at once, the rest after the first write.
    line.incoming = input.substr(0, input.size() / 2);
    line.onWrite = [&](qz::test::FakeSerial& l, const std::string&) {
      if (!input.empty()) l.incoming += input.substr(input.size() / 2);
    };
  };
  const auto never = [] { return false; };
  if (choice == 0) {
    qz::WinKeyer keyer(host, "/dev/ttyUSB3");
    keyer.setSpeed(30, 50);
    keyer.send("CQ TEST; DE G3ABC:", never);
    keyer.tune(true);
    keyer.tune(false);
  } else {
    qz::HamlibKeyer keyer(host, "localhost", 4532);
    keyer.setSpeed(30, 50);
    keyer.send("CQ TEST DE G3ABC", never);
    keyer.setSpeed(31, 50);
    keyer.send(" ", never);
  }
  return 0;
}
