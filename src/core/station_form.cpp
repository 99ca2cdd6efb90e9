/*
 * Runs the station form: draws it, loads the reference data through a hook, lets the operator walk
 * the fields and then writes the station lines to the contest file. RunStationForm seeds the
 * caller's StationForm and hands it to a Form, which edits it by reference through a loop of
 * steps. Callsign, mode, IOTA reference and operator class go straight into form.lines, while name
 * and address are edited in the configuration copies and copied to form.lines only after a
 * confirmed finish. The contest file is not written on any earlier exit.
 */
#include "core/station_form.h"

#include <cctype>

namespace qz {

namespace {

// Shared by the first drawing and the editing steps, so both must agree on where a field lies. The
// label positions are written out in draw and have to be moved along with these.
constexpr int kCallRow = 8, kValueCol = 20;
constexpr int kNameRow = 10, kAddressRow = 12;
constexpr int kModeRow = 8, kModeCol = 67;
constexpr int kIotaRow = 11, kIotaCol = 65;
constexpr int kOpRow = 16, kOpCol = 70;

constexpr int kCallLength = 12, kNameLength = 32, kAddressLength = 25;

// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool isContinent(const std::string& code) {
  for (const char* c : {"AF", "AN", "AS", "EU", "NA", "OC", "SA"}) {
    if (code == c) return true;
  }
  return false;
}

// Holds references to the form, the hooks and the insert state, so these must outlive it; only the
// colours are copied. Whether the mode category can be edited is settled in the constructor from
// the value the form holds at that moment.
class Form {
 public:
  Form(Host& host, FieldEditorShared& editor, int& insert, const StationFormColours& colours,
       const StationFormHooks& hooks, StationForm& form)
      : host_(host),
        s_(host.screen()),
        editor_(editor),
        insert_(insert),
        c_(colours),
        hooks_(hooks),
        form_(form),
        modeOpen_(form.lines.modeCategory.empty()) {}

  void draw() {
    label(8, 5, "Callsign");
    label(9, 11, "or END");
    label(10, 5, "Name");
    label(12, 5, "Address   1");
    for (int i = 2; i <= 5; ++i) label(11 + i, 5, "          " + std::to_string(i));
    label(8, 48, "SSB, CW, MIX");
    s_.put(8, 60, "ed", c_.text, c_.window);
    label(11, 48, "IOTA Reference");
    label(16, 48, "Single/Multi-Op S/M");
    const StationLines& l = form_.lines;
    showOrDots(kCallRow, kValueCol, l.call, kCallLength);
    showOrDots(kNameRow, kValueCol, form_.configName, kNameLength);
    for (int i = 0; i < 5; ++i) {
      showOrDots(kAddressRow + i, kValueCol, form_.configAddress[static_cast<size_t>(i)],
                 kAddressLength);
    }
    showOrDots(kModeRow, kModeCol, l.modeCategory, 3);
    showOrDots(kIotaRow, kIotaCol, l.ownIota, 5);
    showOrDots(kOpRow, kOpCol, l.singleMulti, 1);
  }

  // The field sequence; false when the operator typed END or QUIT as the callsign.
  bool run() {
    // Each pass handles one field and picks the next step. A continue repeats the loop without
    // looking at finish, which is how a refused entry is asked again.
    enum Step { Call, Text, Mode, Iota, SingleMulti };
    Step step = Call;
    int textField = 0;  // 0 the name, 1 to 5 the address lines
    for (;;) {
      Finish finish = Finish::NotAsked;
      switch (step) {
        case Call: {
          int endkey = edit(form_.lines.call, "C", 3, kCallLength, kCallRow, kValueCol);
          std::string call = trimmedRight(form_.lines.call);
          // Tested before validOwnCall, which would refuse both words because they contain no
          // digit.
          if (call == "END" || call == "QUIT") return false;
          if (!validOwnCall(call)) {
            beep();
            s_.message(25, 2, "You must enter a valid Callsign", 15, 0);
            host_.pause(2);
            s_.blank(25, 2, 50, 7, 0);
            continue;
          }
          form_.lines.call = call;
          if (hooks_.lookupOwnCall) form_.ownCountry = hooks_.lookupOwnCall(call);
          // These two end keys offer to finish early. The answer is applied after the switch, so N
          // (back to the callsign) or a missing entry overrides the step set here.
          if (endkey == 2 || endkey == 3) finish = askFinished();
          step = Text;
          textField = 0;
          break;
        }
        case Text: {
          // Edited in place with a minimum length of 0, so a name or address line may be left
          // blank.
          std::string& value = textField == 0
                                   ? form_.configName
                                   : form_.configAddress[static_cast<size_t>(textField - 1)];
          int length = textField == 0 ? kNameLength : kAddressLength;
          int endkey = edit(value, "T", 0, length,
                            textField == 0 ? kNameRow : kAddressRow + textField - 1, kValueCol);
          if (endkey == 2 || endkey == 3) finish = askFinished();
          if (++textField > 5) step = Mode;
          break;
        }
        case Mode: {
          // Once the category is settled this step passes straight to the IOTA field. A finish
          // refused only because S/M is empty relies on this: it returns to Mode and from there
          // reaches S/M.
          if (!modeOpen_) {
            step = Iota;
            continue;
          }
          std::string& mode = form_.lines.modeCategory;
          int endkey = edit(mode, "A", 2, 3, kModeRow, kModeCol);
          mode = upper(trimmedRight(mode));
          // With the category still empty askFinished reports Missing, which shows the notice
          // again and keeps the operator on this field.
          if (mode.empty() && endkey == 2) {
            s_.blank(6, 48, 30, c_.text, c_.window);
            finish = askFinished();
            break;
          }
          if (mode != "SSB" && mode != "CW" && mode != "MIX") {
            beep();
            continue;
          }
          modeOpen_ = false;
          s_.blank(6, 48, 30, c_.text, c_.window);
          if (endkey == 2) finish = askFinished();
          step = Iota;
          break;
        }
        case Iota: {
          // A copy is edited, so a refused reference is dropped and the next try starts from the
          // stored one.
          std::string text = form_.lines.ownIota;
          edit(text, "N", 0, 5, kIotaRow, kIotaCol);
          std::optional<std::string> iota = normaliseOwnIota(text);
          if (!iota) {
            beep();
            continue;
          }
          form_.lines.ownIota = *iota;
          show(kIotaRow, kIotaCol, *iota, 5);
          step = SingleMulti;
          break;
        }
        case SingleMulti: {
          std::string& sm = form_.lines.singleMulti;
          edit(sm, "A", 1, 1, kOpRow, kOpCol);
          sm = upper(trimmedRight(sm));
          if (sm != "S" && sm != "M") {
            beep();
            continue;
          }
          // Last field: the answer decides between leaving the form and going back, so no next
          // step is set.
          finish = askFinished();
          break;
        }
      }
      if (finish == Finish::Yes) return true;
      if (finish == Finish::Back) step = Call;
      if (finish == Finish::Missing) step = Mode;
    }
  }

 private:
  // Missing means a required field is empty and the question was never put; Back is the answer N.
  enum class Finish { NotAsked, Yes, Back, Missing };

  void label(int row, int col, const std::string& text) {
    s_.put(row, col, text, c_.text + 8, c_.window);
  }
  void show(int row, int col, const std::string& value, int length) {
    std::string shown = value.substr(0, static_cast<size_t>(length));
    shown.resize(static_cast<size_t>(length), ' ');
    s_.put(row, col, shown, c_.text + 7, c_.window);
  }
  void showOrDots(int row, int col, const std::string& value, int length) {
    if (value.empty()) {
      s_.put(row, col, std::string(static_cast<size_t>(length), '.'), c_.text + 7, c_.window);
    } else {
      show(row, col, value, length);
    }
  }
  void beep() {
    if (hooks_.errorBeep) {
      hooks_.errorBeep();
    } else {
      host_.tone().beep();
    }
  }

  // Edits a field until it is left with Enter, Space, Tab or Shift-Tab; returns ENDKEY.
  // One-letter answers start with the cursor on the letter, so typing replaces it.
  int edit(std::string& text, const char* mode, int minn, int maxx, int row, int col) {
    // Kept outside the loop so the cursor position is not reset when XXINPUT returns with endkey 0
    // and editing goes on.
    int curpos = maxx == 1 && !text.empty() ? 1 : 0;
    for (;;) {
      int endkey = 0, keycode = 0, alldig = 0;
      XXINPUT(host_, editor_, text, mode, minn, maxx, row, col, curpos, endkey, keycode, alldig,
              insert_, 0, c_.text + 7, c_.window, 1);
      if (endkey != 0) {
        show(row, col, text, maxx);
        return endkey;
      }
    }
  }

  Finish askFinished() {
    // Only mode category and S/M are checked here; the callsign has already passed its own step
    // before any call.
    if (form_.lines.modeCategory.empty() || form_.lines.singleMulti.empty()) {
      s_.put(6, 48, "Information below is required", c_.text + 8, c_.window);
      beep();
      return Finish::Missing;
    }
    Finish answer = Finish::NotAsked;
    while (answer == Finish::NotAsked) {
      s_.put(19, 61, "Finished ?", c_.text + 8, c_.window);
      // Y is preset again on every pass, so after a wrong letter the question starts afresh.
      std::string text = "Y";
      int curpos = 1, endkey = 0, keycode = 0, alldig = 0;
      XXINPUT(host_, editor_, text, "A", 1, 1, 19, 72, curpos, endkey, keycode, alldig, insert_, 0,
              c_.text + 7, c_.window, 1);
      if (endkey == 0) continue;
      text = upper(text);
      if (text == "Y") {
        answer = Finish::Yes;
      } else if (text == "N") {
        answer = Finish::Back;
      } else {
        beep();
      }
    }
    s_.blank(19, 60, 19, c_.text, c_.window);
    return answer;
  }

  Host& host_;
  Screen& s_;
  FieldEditorShared& editor_;
  int& insert_;
  StationFormColours c_;
  const StationFormHooks& hooks_;
  StationForm& form_;
  bool modeOpen_;  // a contest's mode category is set once, on the form that finds it empty
};

}  // namespace

// Needs three characters with at least one digit and one letter: G3ABC passes, ABC and 123 do not.
// Other characters, such as "/", are not refused.
bool validOwnCall(const std::string& call) {
  bool digit = false, letter = false;
  for (unsigned char c : call) {
    if (std::isdigit(c)) digit = true;
    if (std::isalpha(c)) letter = true;
  }
  return call.size() >= 3 && digit && letter;
}

// An empty text is a valid answer meaning no reference, returned as an empty string; nullopt marks
// a refused one.
std::optional<std::string> normaliseOwnIota(const std::string& text) {
  std::string iota = upper(trimmedRight(text));
  if (iota.empty()) return std::string();
  // The upper limit of 5 also keeps the zero count below from wrapping round, since sizes are
  // unsigned.
  if (iota.size() < 3 || iota.size() > 5 || !isContinent(iota.substr(0, 2))) return std::nullopt;
  for (size_t i = 2; i < iota.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(iota[i]))) return std::nullopt;
  }
  // Pads the number to three digits: "eu5" has size 3, so two zeros go in and the result is
  // "EU005".
  return iota.substr(0, 2) + std::string(5 - iota.size(), '0') + iota.substr(2);
}

StationFormResult RunStationForm(Host& host, FieldEditorShared& editor, int& insert,
                                 const StationFormColours& colours, const StationFormHooks& hooks,
                                 StationForm& form, ContestFile& file, std::string& error) {
  // A run that never reached END (a crash, a power cut) left the typed name and
  // address out of the configuration file, but they are in the contest file:
  // an empty setting starts from there instead of blanking the station lines.
  if (form.configName.empty()) form.configName = form.lines.name;
  for (size_t i = 0; i < 5; ++i)
    if (form.configAddress[i].empty()) form.configAddress[i] = form.lines.address[i];
  // Built after the seeding above, so the form shows and edits the values taken over from the
  // contest file.
  Form f(host, editor, insert, colours, hooks, form);
  f.draw();
  // Runs with the form already on the screen and before any field is edited, because the callsign
  // step may call lookupOwnCall.
  if (hooks.loadReference && !hooks.loadReference()) return StationFormResult::MissingReference;
  if (!f.run()) return StationFormResult::Quit;

  form.lines.name = form.configName;
  for (size_t i = 0; i < 5; ++i) form.lines.address[i] = form.configAddress[i];
  // Only the contest file's copy of the fifth address line is put in capitals; the configuration
  // copy keeps the case typed.
  form.lines.address[4] = upper(form.lines.address[4]);
  if (!file.writeStationLines(form.lines, error)) return StationFormResult::WriteFailed;
  return StationFormResult::Finished;
}

}  // namespace qz
