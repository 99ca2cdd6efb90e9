// Radio replies through the poll: a radio of each shipped radio file (the
// first byte chooses) whose replies are the input, one reply per request,
// split at 0xFF 0xFF; the poll, tuning and stepping read them as they come.
#include <filesystem>

#include "core/contest_text.h"
#include "core/data_files.h"
#include "fuzz_support.h"
#include "station/radio_file.h"
#include "station/rig.h"

namespace {

std::vector<qz::RadioParameters> shippedRadios() {
  std::vector<qz::RadioParameters> radios;
  for (const std::string& name : qz::RadioFileNames()) {
    std::string bytes, error;
    if (!qz::readFileWhole(qz::dataFilePath(name + ".QZ"), bytes, error)) continue;
    if (auto read = qz::ReadRadioParameters(bytes); read.parameters)
      radios.push_back(*read.parameters);
  }
  if (radios.empty()) std::abort();  // no radio files found: nothing would be fuzzed
  return radios;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<qz::RadioParameters> radios = shippedRadios();
  std::string_view bytes = qz::fuzz::bytesOf(data, size);
  const unsigned choice = qz::fuzz::takeChoice(bytes);
  std::vector<std::string> replies;
  for (size_t at = 0; at <= bytes.size();) {
    size_t end = bytes.find("\xff\xff", at);
    if (end == std::string_view::npos) end = bytes.size();
    replies.emplace_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  qz::fuzz::PromptHost host("");
  size_t next = 0;
  host.onSerialOpen = [&](qz::test::FakeSerial& line) {
    line.onWrite = [&](qz::test::FakeSerial& l, const std::string&) {
      if (next < replies.size()) l.incoming += replies[next++];
    };
  };
  qz::Rig rig;
  rig.setPort(2, "/dev/ttyUSB7", qz::LineSettings{9600, 'N', 8, 2});
  rig.setRadio(radios[choice % radios.size()]);
  rig.step = 5;
  qz::RigView view;
  view.band = 3;
  view.mixed = choice & 0x80;
  for (int round = 0; round < 8 && next < replies.size(); ++round) {
    rig.poll(host, view);
    if (rig.changePending()) rig.takePending();
    rig.showFrequency(host.screen(), 14, 0);
    host.advance(1);
  }
  rig.tuneKhz(host, 14025);
  rig.stepTune(host, 1);
  rig.tuneToEntry(host, view, "3014025.000 QSY", 15, 0);
  rig.poll(host, view);
  return 0;
}
