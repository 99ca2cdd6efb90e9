#pragma once
// The station form: own callsign, operator name, address, the entry's mode
// category, own island and single or multi-operator, shown on every start and
// stored in lines 2 to 12 of the contest file.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/contest_file.h"
#include "platform/host.h"
#include "toolkit/field_editor.h"

namespace qz {

// A callsign for the own station: 3 characters or more with a digit and a letter.
bool validOwnCall(const std::string& call);
// The own IOTA reference in its five-character form (EU5 gives EU005); "" for an
// empty answer, nullopt when it is not a reference.
std::optional<std::string> normaliseOwnIota(const std::string& text);

// Country identifier and continent of the own callsign.
struct OwnCountry {
  std::string identifier;
  std::string continent;
  std::string key;  // the country entry after its name, compared for the points
};

struct StationFormColours {
  int text = 7;    // T
  int window = 1;  // W
};

struct StationFormHooks {
  // Loads the reference data while the form is shown; false when a reference
  // file is missing (its message is on the screen and the program must end).
  std::function<bool()> loadReference;
  // Country lookup of the own callsign as typed, by longest prefix.
  std::function<OwnCountry(const std::string&)> lookupOwnCall;
  std::function<void()> errorBeep;
};

struct StationForm {
  StationLines lines;  // from the contest file; name and address from the configuration
  OwnCountry ownCountry;
  // The name and address lines as typed, for the configuration (the contest
  // file keeps address line 5 in upper case).
  std::string configName;
  std::array<std::string, 5> configAddress;
};

// WriteFailed: lines 2 to 12 could not be written (the reason in error).
enum class StationFormResult { Finished, Quit, MissingReference, WriteFailed };

// Shows the form with lines read from the contest file and the configured name
// and address, loads the reference data, runs the field sequence and, when it
// is finished, writes lines 2 to 12 through file.
StationFormResult RunStationForm(Host& host, FieldEditorShared& editor, int& insert,
                                 const StationFormColours& colours, const StationFormHooks& hooks,
                                 StationForm& form, ContestFile& file, std::string& error);

}  // namespace qz
