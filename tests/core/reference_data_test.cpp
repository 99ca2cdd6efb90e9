/*
 * Feeds small hand-written reference files, and then the shipped ones, to the IOTA and country
 * loaders and checks the resulting tables, lookups and screen messages. A fixture writes the bytes
 * into a temporary directory, loads them by bare name and keeps the host, the tables and a beep
 * count for the test to inspect. A second fixture loads the shipped files once and shares the
 * result, so its tests must only read it. The remaining tests cover the layout of the shipped
 * texts, the order in which data folders are searched, and how the loaders cope with damaged
 * input.
 */
#include "core/reference_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>

#include "core/data_files.h"
#include "support/test_host.h"
#include "toolkit/callsign.h"

namespace qz {
namespace {

// Cuts as well as fills: a text longer than the width loses its tail.
std::string pad(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

// An element of the prefix table begins with the country number in two bytes, low byte first.
// Country 1000 is stored as 232 and 3, and 232 + 3 * 256 = 1000. The casts matter because a plain
// char may be signed, and 232 would then read as -24. The element must hold at least two bytes.
int countryOfElement(const std::string& element) {
  return static_cast<int>(static_cast<unsigned char>(element[0]) |
                          (static_cast<unsigned char>(element[1]) << 8));
}

// Binary mode keeps the CR LF pairs as they are on disk. A file that cannot be opened reads as an
// empty string, so callers that need content check for it.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Splits at the CR LF pair only, so a bare line feed stays inside its line, where the tests can
// find it. A final CR LF adds no empty line: "a\r\nb\r\n" gives two lines, and empty input gives
// none.
std::vector<std::string> crlfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(pos));  // an unterminated last line
      break;
    }
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Keeps what rows 6 and 25 showed at every pause: the loaders clear their messages.
struct WatchingHost : test::TestHost {
  // The colours are taken from column 2 of row 25, where the error message is expected.
  struct Shot {
    double seconds;
    std::string row6, row25;
    int fg25, bg25;
  };
  std::vector<Shot> shots;
  void pause(double seconds) override {
    // The snapshot comes before the call to the base class, which still has to run because tests
    // also read the list of pauses kept there.
    shots.push_back({seconds, screen().rowText(6), screen().rowText(25), screen().cell(25, 2).fg,
                     screen().cell(25, 2).bg});
    test::TestHost::pause(seconds);
  }
};

// GoogleTest builds a new fixture object for each test, so tables, screen and beep count start
// fresh. Within one test they carry over from load to load.
class ReferenceLoad : public ::testing::Test {
 protected:
  // The file is opened by its bare name, which works because the temporary directory is the
  // current one while `dir` lives.
  bool loadIota(const std::string& bytes) {
    dir.write("IOTA.REF", bytes);
    return LoadIotaRef(host, "IOTA.REF", colours, data);
  }
  // Each beep of the loader adds to `beeps`, which this method does not reset. A test that loads
  // twice has to set it to zero in between.
  bool loadCty(const std::string& bytes) {
    dir.write("DXCC.CTY", bytes);
    return LoadDxccCty(
        host, "DXCC.CTY", colours, [this] { ++beeps; }, data);
  }
  // The prefix texts of a country, in table order.
  std::vector<std::string> prefixesOf(int country) const {
    std::vector<std::string> out;
    // Entries start at index 1, and the first two bytes of each are the country number, so the
    // text begins at offset 2.
    for (size_t e = 1; e < data.prefixes.size(); ++e)
      if (countryOfElement(data.prefixes[e]) == country) out.push_back(data.prefixes[e].substr(2));
    return out;
  }

  test::TempDir dir;
  WatchingHost host;
  ReferenceColours colours;
  ReferenceData data;
  int beeps = 0;
};

// The continent numbers used below are 1 for AF, 2 for AN, 4 for EU, 5 for NA, 6 for OC and 7 for
// SA. Names are held in exactly 30 characters, padded or cut, and include the blank that follows
// the reference.
TEST_F(ReferenceLoad, IotaRefStoresNamesAndSkipsWhatIsNotAnIsland) {
  ASSERT_TRUE(
      loadIota("EU005 Great Britain\r\n"
               "XX001 No such continent\r\n"
               "EU000 Number zero\r\n"
               "EU5 Not three digits\r\n"
               "OC\r\n"
               "NA999 Highest number\r\n"
               "OC241 Beyond the old limit\n"
               "AF001 First name\r\n"
               "AF001 Later name wins\r\n"
               "SA001 A name far longer than the thirty characters kept\r\n"
               "AN001\r\n"));
  // Counts the lines read, including the four that are refused.
  EXPECT_EQ(data.iotaLines, 11);
  EXPECT_EQ(data.islandName(4, 5), pad(" Great Britain", 30));  // the leading blank stays
  EXPECT_EQ(data.islandNameOf("EU005"), pad(" Great Britain", 30));
  EXPECT_EQ(data.islandName(5, 999), pad(" Highest number", 30));
  EXPECT_EQ(data.islandName(6, 241), pad(" Beyond the old limit", 30));
  EXPECT_EQ(data.islandName(1, 1), pad(" Later name wins", 30));
  EXPECT_EQ(data.islandName(7, 1), " A name far longer than the th");
  // A listed island without a name gives 30 blanks, while an unlisted one gives an empty string.
  // Callers can tell the two apart by this, so the padding must not be trimmed away.
  EXPECT_EQ(data.islandName(2, 1), pad("", 30));  // listed without a name
  EXPECT_EQ(data.islandName(4, 1), "");           // never listed
  EXPECT_TRUE(data.islandListed("AN001"));
  EXPECT_FALSE(data.islandListed("EU001"));
  EXPECT_EQ(data.islandNameOf("EU5"), "");
  EXPECT_EQ(data.islandNameOf("XX005"), "");
  // Continent 8 and number 1000 lie just outside the table and must give an empty name instead of
  // reading past it.
  EXPECT_EQ(data.islandName(8, 1), "");
  EXPECT_EQ(data.islandName(1, 1000), "");
  ASSERT_EQ(host.shots.size(), 3u);  // after the title, after the count, after clearing
  // `rowText` results are indexed from 0 while `text` counts columns from 1, so offset 47 here is
  // column 48 in the check below.
  EXPECT_EQ(host.shots[0].row6.substr(47, 21), "Reading IOTA.REF file");
  EXPECT_EQ(host.shots[1].row6.substr(69, 4), " 11 ");
  EXPECT_EQ(host.screen().text(6, 48, 30), std::string(30, ' '));
}

// A record runs to its semicolon, across line ends and comment lines. Within the prefix list both
// the comma and the equals sign separate entries, and blanks around them are dropped.
TEST_F(ReferenceLoad, CtyRecordsOverSeveralLinesWithCommentsAndSeparators) {
  ASSERT_TRUE(
      loadCty("# a comment; with: separators,\r\n"
              "England:   EU:  14:  27:  G:\r\n"
              "    G,GX,\r\n"
              "# between the lines of a record\r\n"
              "    M;\r\n"
              "  Scotland: EU: 14: 27: GM: GM, MM , 2M;\n"
              "A very long country name beyond 25: OC: 1: 2: LONGIDENT:\r\n"
              "    A=B=C;\r\n"
              "Mixed: NA: 1: 2: MX: D=E,F;\r\n"
              "Empty: AS: 1: 2: EM: ;\r\n"));
  ASSERT_EQ(data.countryCount(), 5);
  // A country element is always 34 characters: 25 for the name, a colon, 2 for the continent, a
  // colon and 5 for the identifier. Longer names and identifiers are cut, as the next check shows
  // with LONGIDENT becoming LONGI.
  EXPECT_EQ(data.countries[1], pad("England", 25) + ":EU:G    ");
  EXPECT_EQ(data.countries[3], "A very long country name :OC:LONGI");
  EXPECT_EQ(prefixesOf(1), (std::vector<std::string>{"G", "GX", "M"}));
  EXPECT_EQ(prefixesOf(2), (std::vector<std::string>{"GM", "MM", "2M"}));
  EXPECT_EQ(prefixesOf(3), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(prefixesOf(4), (std::vector<std::string>{"D", "E", "F"}));
  EXPECT_TRUE(prefixesOf(5).empty());
  // Three prefixes from each of the first four records. The fifth has an empty list and still
  // counts as a country.
  EXPECT_EQ(data.prefixCount(), 12);
  EXPECT_EQ(beeps, 0);
  ASSERT_EQ(host.shots.size(), 2u);
  EXPECT_EQ(host.shots[0].row6.substr(47, 21), "Reading DXCC.CTY file");
  EXPECT_EQ(host.shots[1].row6.substr(69, 3), " 5 ");
  EXPECT_EQ(host.screen().text(6, 48, 31), "IOTA and DXCC data loaded      ");

  CountryInfo info = data.country(1);
  EXPECT_EQ(info.name, "England");
  EXPECT_EQ(info.continent, "EU");
  EXPECT_EQ(info.identifier, "G");
  EXPECT_EQ(info.key, "EU:G");
  // Number 0 marks "no country". It is the answer both below and above the range 1 to 5.
  EXPECT_EQ(data.country(0).number, 0);
  EXPECT_EQ(data.country(6).number, 0);
}

// Three records fail in different ways: one has too few fields, one has a line of over two million
// characters, and one reaches the end of the file without its semicolon. None may leave a country
// or a prefix behind, or disturb the records around it.
TEST_F(ReferenceLoad, BadCtyRecordIsReportedAtItsLastLineAndLoadingGoesOn) {
  ASSERT_TRUE(
      loadCty("England: EU: 14: 27: G: G;\r\n"
              "# comments count as lines\r\n"
              "Broken: EU: 14:\r\n"
              "   G5;\r\n"
              "Huge: EU: 1: 2: H: " +
              std::string(1 << 21, 'A') +
              ";\r\n"
              "Wales: EU: 14: 27: GW: GW;\r\n"
              "Cut short: EU: 1: 2: CS: X,\r\n"));
  EXPECT_EQ(beeps, 3);                // the short record, the line too long to hold, the cut record
  ASSERT_EQ(data.countryCount(), 2);  // the broken record takes no number
  EXPECT_EQ(data.country(2).name, "Wales");
  EXPECT_EQ(prefixesOf(2), (std::vector<std::string>{"GW"}));
  EXPECT_EQ(data.prefixCount(), 2);
  // Each of the three errors holds its message on the screen for 8 seconds.
  EXPECT_EQ(std::count(host.pauses.begin(), host.pauses.end(), 8.0), 3);
  // The message was cleared after its pause.
  EXPECT_EQ(host.screen().text(25, 2, 60), std::string(60, ' '));
}

TEST_F(ReferenceLoad, CtyErrorMessageNamesTheLine) {
  ASSERT_TRUE(loadCty("# one\r\n# two\r\nNo fields;\r\n"));
  // The message is gone from the screen by the time the load returns, so it is looked up in the
  // snapshot taken at the 8-second pause.
  auto shot = std::find_if(host.shots.begin(), host.shots.end(),
                           [](const WatchingHost::Shot& s) { return s.seconds == 8; });
  ASSERT_NE(shot, host.shots.end());
  EXPECT_EQ(shot->row25.substr(0, 40), pad(" Error in CTY file at line 3 ", 40));
  EXPECT_EQ(shot->fg25, 15);
  EXPECT_EQ(shot->bg25, 0);
  EXPECT_EQ(beeps, 1);
}

TEST_F(ReferenceLoad, CountryAndPrefixTablesHoldTheirLimitsAndRefuseMore) {
  std::string cty;
  // One record more than the table holds. The extra one must beep and be dropped while the load
  // still succeeds.
  for (int i = 1; i <= ReferenceData::kMaxCountries + 1; ++i)
    cty += "C" + std::to_string(i) + ": EU: 1: 2: C" + std::to_string(i) + ":\r\n  P" +
           std::to_string(i) + ";\r\n";
  ASSERT_TRUE(loadCty(cty));
  EXPECT_EQ(data.countryCount(), ReferenceData::kMaxCountries);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(data.country(ReferenceData::kMaxCountries).name, "C1000");
  int country = 0, flag = 0;
  data.prefixIndex.lookup("P1000", country, flag);
  EXPECT_EQ(country, 1000);  // numbers above 255 survive the two-byte code
  // The linear search must give the same number as the hashed index just above.
  PrefixLookup(data.prefixes, "P1000", country, flag);
  EXPECT_EQ(country, 1000);

  // Prefixes: two records fill the table exactly; a third record is refused whole.
  std::string many;
  for (int r = 0; r < 3; ++r) {
    many += "R" + std::to_string(r) + ": EU: 1: 2: R" + std::to_string(r) + ":\r\n";
    // Two halves of the limit fill the table to the last place, so the single prefix of the third
    // record is already one too many.
    int count = r < 2 ? ReferenceData::kMaxPrefixes / 2 : 1;
    for (int p = 0; p < count; ++p)
      many += "  X" + std::to_string(r) + "N" + std::to_string(p) + (p + 1 < count ? "," : ";") +
              "\r\n";
  }
  // The first load left one beep in the count.
  beeps = 0;
  ASSERT_TRUE(loadCty(many));
  EXPECT_EQ(beeps, 1);
  // The second load replaces the tables instead of adding to them: only its own two countries are
  // there, and the refused third record took no number.
  EXPECT_EQ(data.countryCount(), 2);
  EXPECT_EQ(data.prefixCount(), ReferenceData::kMaxPrefixes);
}

TEST_F(ReferenceLoad, MissingFileShowsTheMessageAndAsksToEnd) {
  // A non-zero palette entry is set first, so that the 0 checked below shows the message screen
  // has reset it.
  host.screen().setPalette0(5);
  EXPECT_FALSE(LoadIotaRef(host, "NOSUCH.REF", colours, data));
  EXPECT_EQ(host.screen().text(12, 2, 42), "The Country/Prefix reference file DXCC.CTY");
  EXPECT_EQ(host.screen().text(13, 2, 46), "or the IOTA reference file IOTA.REF is missing");
  EXPECT_EQ(host.screen().palette0(), 0);

  // A second host with an untouched screen, so that text left by the first call cannot satisfy the
  // check. The message is the same whichever of the two files is missing.
  WatchingHost other;
  EXPECT_FALSE(LoadDxccCty(other, "NOSUCH.CTY", colours, nullptr, data));
  EXPECT_EQ(other.screen().text(13, 2, 46), "or the IOTA reference file IOTA.REF is missing");
}

TEST_F(ReferenceLoad, ExactCallsMatchOnlyTheWholeCall) {
  ASSERT_TRUE(
      loadCty("Hawaii: OC: 31: 61: KH6: KH6,NH6;\r\n"
              "United States: NA: 5: 8: K: K,N,@KH6AB,@NH6X/P, @ ,@;\r\n"));
  // KH6, NH6, K, N and the two marked calls make six.
  EXPECT_EQ(data.prefixCount(), 6);  // a lone mark is no entry
  EXPECT_EQ(data.lookupCall("KH6AB").name, "United States");
  EXPECT_EQ(data.lookupCall("NH6X/P").name, "United States");
  // One letter more than the marked KH6AB, so the exception does not apply and the longest prefix,
  // KH6, decides.
  EXPECT_EQ(data.lookupCall("KH6ABC").name, "Hawaii");
  EXPECT_EQ(data.lookupCall("NH6X").name, "Hawaii");
  EXPECT_EQ(data.lookupOwnCall("KH6AB").name, "United States");
  EXPECT_EQ(data.lookupOwnCall("KH6ABC").name, "Hawaii");
  // The table itself holds the exception as a whole call, for PrefixLookup.
  int country = 0, flag = 9;
  // The flag starts at 9, so the 1 checked below must have been written by the lookup.
  PrefixLookup(data.prefixes, "KH6AB", country, flag);
  EXPECT_EQ(country, 2);
  EXPECT_EQ(flag, 1);
}

struct IdentifierCase {
  const char* call;
  const char* identifier;
};

// `own` chooses between the lookup for the station's own call and the one for a worked call. The
// checks do not stop at a failure, and each names its call, so one run reports every wrong case.
void expectIdentifiers(const ReferenceData& data, std::initializer_list<IdentifierCase> cases,
                       bool own) {
  for (const IdentifierCase& c : cases) {
    CountryInfo info = own ? data.lookupOwnCall(c.call) : data.lookupCall(c.call);
    EXPECT_EQ(info.identifier, c.identifier) << c.call;
  }
}

// A portable designator does not move a station listed by its exact call:
// the designator is stripped and the bare call still matches the exception,
// while a longer call that only begins with the exception is not claimed.
TEST_F(ReferenceLoad, PortableFormsOfExactCallsKeepTheirCountry) {
  // Heard Island has no ordinary prefix here, only marked calls. An answer of VK0H therefore
  // proves an exact match, while a miss falls back to VK0 and gives CE9.
  ASSERT_TRUE(
      loadCty("Hawaii: OC: 31: 61: KH6: KH6;\r\n"
              "United States: NA: 5: 8: K: K,@KH6AB;\r\n"
              "Antarctica: SA: 13: 74: CE9: VK0;\r\n"
              "Heard Island: AF: 39: 68: VK0H: @VK0/K2ARB,@VK0EK;\r\n"));
  expectIdentifiers(data,
                    {{"KH6AB/P", "K"},
                     {"KH6AB/QRP", "K"},
                     {"KH6AB/M", "K"},
                     {"KH6ABC/P", "KH6"},
                     {"VK0EK/P", "VK0H"},
                     {"VK0/K2ARB/P", "VK0H"},
                     {"VK0EKA/P", "CE9"}},
                    false);
  // The station form's own call, as typed, takes the same exceptions.
  expectIdentifiers(data, {{"VK0EK/P", "VK0H"}, {"KH6AB/P", "K"}, {"KH6ABC/P", "KH6"}}, true);
}

// Calls in IH9 and IG9 are reported in Africa although their record says EU. The rule also holds
// for IH9XYZ, which is listed as a whole call under another country. The other cases cover a
// country prefix before the slash, lower case with trailing blanks, and calls that match nothing.
TEST_F(ReferenceLoad, LookupsAndTheAfricanItalyRule) {
  ASSERT_TRUE(
      loadCty("Italy: EU: 15: 28: I: I,IH9,IG9;\r\n"
              "Special: EU: 15: 28: I/s: I1ABC/P,IH9XYZ;\r\n"
              "Germany: EU: 14: 28: DL: DL,DA;\r\n"));
  struct Case {
    const char* call;
    const char* name;
    const char* continent;
  } cases[] = {
      {"I1ABC", "Italy", "EU"},
      {"IH9ABC", "Italy", "AF"},
      {"IG9ABC", "Italy", "AF"},
      {"I1ABC/P", "Special", "EU"},
      {"IH9XYZ", "Special", "AF"},
      {"DL/I1ABC", "Germany", "EU"},
      {"dl1abc  ", "Germany", "EU"},
      {"I1ABC/3", "Italy", "EU"},
      {"ZZ9ZZ", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    CountryInfo info = data.lookupCall(c.call);
    EXPECT_EQ(info.name, c.name) << c.call;
    EXPECT_EQ(info.continent, c.continent) << c.call;
  }
  // The own call is looked up as typed: an exact call, else the longest prefix.
  EXPECT_EQ(data.lookupOwnCall("DL/I1ABC").name, "Germany");
  EXPECT_EQ(data.lookupOwnCall("IH9ABC").continent, "AF");
  // The African rule changes only the continent reported. The key still comes from the stored
  // record, so the two can differ and neither should be worked out from the other.
  EXPECT_EQ(data.lookupOwnCall("IH9ABC").key, "EU:I");
}

// The shipped files, through the same two-step lookup the logging screen uses.
class ShippedData : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, which saves reading the large files again for
  // each test.
  static void SetUpTestSuite() {
    test::TestHost host;
    shipped = new ReferenceData();
    ASSERT_TRUE(LoadIotaRef(host, (test::dataDir() / "IOTA.REF").string(), {}, *shipped));
    // The beep handler reports a failure, so one bad record in the shipped country file is enough
    // to fail the suite.
    ASSERT_TRUE(LoadDxccCty(
        host, (test::dataDir() / "DXCC.CTY").string(), {}, [] { ADD_FAILURE() << "error beep"; },
        *shipped));
  }
  static void TearDownTestSuite() {
    delete shipped;
    shipped = nullptr;
  }
  static ReferenceData* shipped;
};
// The static member needs this definition outside the class, and it stays null until the suite is
// set up.
ReferenceData* ShippedData::shipped = nullptr;

TEST_F(ShippedData, LoadsEveryEntityAndIsland) {
  EXPECT_EQ(shipped->countryCount(), 346);  // the entities of the converted country file
  // A lower bound rather than an exact count, so it tolerates changes in the number of prefixes as
  // long as the table stays above it.
  EXPECT_GT(shipped->prefixCount(), 27000);
  EXPECT_EQ(shipped->islandNameOf("EU005"), pad(" Great Britain", 30));
  EXPECT_EQ(shipped->islandNameOf("AF018"), pad(" Pantelleria Island", 30));
  EXPECT_NE(shipped->islandNameOf("OC300"), "");  // beyond the old 240 per continent
  for (size_t e = 1; e < shipped->prefixes.size(); ++e) {
    const std::string& element = shipped->prefixes[e];
    ASSERT_GT(element.size(), 2u);
    // The search starts at offset 2 because the number bytes may equal any of these characters:
    // country 58 has the same low byte as a colon. The @ is in the list because exact calls are
    // stored without their mark.
    ASSERT_EQ(element.find_first_of(" ,;=:@", 2), std::string::npos) << element.substr(2);
  }
}

TEST_F(ShippedData, WellKnownCallsResolveToTheirCountries) {
  struct Case {
    const char* call;
    const char* name;
    const char* continent;
  } cases[] = {
      {"G4ABC", "England", "EU"},
      {"M0XYZ", "England", "EU"},
      {"GM3ABC", "Scotland", "EU"},
      {"G4ABC/P", "England", "EU"},
      {"F/G4ABC", "France", "EU"},
      {"DL1ABC", "Fed. Rep. of Germany", "EU"},
      {"K1ABC", "United States of America", "NA"},
      {"JA1ABC", "Japan", "AS"},
      {"VK2ABC", "Australia", "OC"},
      {"EA8ABC", "Canary Islands", "AF"},
      {"KH6ABC", "Hawaii", "OC"},  // though KH6AB is an exact call of the USA
      {"KH6AB", "United States of America", "NA"},
      {"IH9ABC", "African Italy", "AF"},
      {"IT9ABC", "Sicily", "EU"},
      // Exact callsigns, found by the whole-call step before any prefix.
      {"KC4AAA", "Antarctica", "SA"},
      {"3D2AG/P", "Rotuma Island", "OC"},
      {"9M4SDX", "Spratly Islands", "AS"},
      {"3A/4Z5KJ/LH", "Monaco", "EU"},
  };
  for (const Case& c : cases) {
    CountryInfo info = shipped->lookupCall(c.call);
    EXPECT_EQ(info.name, c.name) << c.call;
    EXPECT_EQ(info.continent, c.continent) << c.call;
  }
  // The hashed index answers as the linear search of the table does.
  for (const Case& c : cases) {
    // Both searches get the same normalised call, so a difference can only come from the searches
    // or their tables. Only the country numbers are compared, not the flags.
    std::string prefix, normalised = c.call;
    PrefixOf(c.call, prefix, normalised);
    int linear = 0, hashed = 0, flagLinear = 0, flagHashed = 0;
    PrefixLookup(shipped->prefixes, normalised, linear, flagLinear);
    shipped->prefixIndex.lookup(normalised, hashed, flagHashed);
    EXPECT_EQ(linear, hashed) << c.call;
  }
}

TEST_F(ShippedData, ShippedExceptionsOperatingPortable) {
  // These answers rest on exact calls listed in the shipped file. If a data update drops one of
  // them, this test fails although the code is unchanged.
  expectIdentifiers(*shipped,
                    {{"9M4SDX/P", "1S"}, {"VK0EK/P", "VK0H"}, {"KH6AB/P", "K"}, {"KH6ABC/P", "KH6"}},
                    false);
}

// KG4 with a two-letter suffix is Guantanamo Bay; KG4 with one or three
// letters is an ordinary call of the United States.
TEST_F(ShippedData, Kg4CallsGoByTheirSuffix) {
  const ReferenceData& data = *shipped;
  // KG4 joined by a slash decides on its own, whatever the suffix of the home call: both K1ABC and
  // W1AW move to KG4. A trailing /P or /4 leaves the suffix rule in force.
  std::initializer_list<IdentifierCase> cases = {
      {"KG4AB", "KG4"},    {"KG4AB/P", "KG4"},  {"KG4ABC", "K"},         {"KG4ABC/P", "K"},
      {"KG4ABC/4", "K"},   {"KG4A", "K"},       {"K1ABC/KG4", "KG4"},    {"KG4/K1ABC", "KG4"},
      {"W1AW/KG4", "KG4"}, {"KG44WW", "KG4"},   {"KG4IJS", "K"},
  };
  expectIdentifiers(data, cases, false);
  expectIdentifiers(data, {{"KG4ABC", "K"}, {"KG4AB", "KG4"}}, true);
}

TEST(ShippedTexts, FitTheScreensThatShowThem) {
  for (const char* name : {"IOTA.MSG", "IOTAEND.MSG"}) {
    std::string bytes = readFile(test::dataDir() / name);
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
    std::vector<std::string> lines = crlfLines(bytes);
    // The first line goes to row 2, so 22 lines end at row 23.
    EXPECT_LE(lines.size(), 22u) << name;
    for (const std::string& line : lines) {
      // Starting at column 4, the longest allowed line of 76 characters ends at column 79.
      EXPECT_LT(line.size(), 77u) << name << ": " << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << name << ": a bare line feed";
    }
  }
  // Line n shows at row n + 1 from column 4: the contest file name goes to row
  // 5, column 53, and the entry file name to row 11, column 28, each one blank
  // after the text that leads to it.
  std::vector<std::string> end = crlfLines(readFile(test::dataDir() / "IOTAEND.MSG"));
  // Stops the test before the indexing below can run past a shorter file.
  ASSERT_GE(end.size(), 10u);
  // The fourth line is row 5. Its 48 characters fill columns 4 to 51, column 52 stays blank and
  // the name starts at 53.
  EXPECT_EQ(end[3].size(), 53u - 4u - 1u);
  // The tenth line is row 11. Its 23 characters fill columns 4 to 26, and the name starts at 28
  // after one blank.
  EXPECT_EQ(end[9].size(), 28u - 4u - 1u);

  std::string help = readFile(test::dataDir() / "QZHELP.TXT");
  std::vector<std::string> pages = crlfLines(help);
  EXPECT_GT(pages.size(), 22u);  // more than one page
  for (const std::string& line : pages) {
    EXPECT_LE(line.size(), 31u) << line;  // the pager shows 31 characters
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
}

TEST(DataFiles, AnOwnCopyWinsOverTheShippedFile) {
  test::TempDir dir;
  // Asked while the temporary directory is still empty, so the answer is the shipped path. The
  // same question after the write below gives the local name.
  std::string shipped = dataFilePath("DXCC.CTY");
  EXPECT_NE(shipped, "DXCC.CTY");
  EXPECT_TRUE(std::filesystem::is_regular_file(shipped));
  dir.write("DXCC.CTY", "Mine: EU: 1: 2: M: M;\r\n");
  EXPECT_EQ(dataFilePath("DXCC.CTY"), "DXCC.CTY");
  // A name found nowhere comes back unchanged, and so does one with a folder part.
  EXPECT_EQ(dataFilePath("NOSUCH.TXT"), "NOSUCH.TXT");
  EXPECT_EQ(dataFilePath("../DXCC.CTY"), "../DXCC.CTY");
}

// The user's data folder (where qziota-update-data writes) comes after the
// current directory and before the program's own tree.
TEST(DataFiles, TheUsersDataFolderComesBetweenTheCurrentFolderAndTheShippedOne) {
  test::TempDir dir;
  const char* oldHome = std::getenv("HOME");
  // The values are copied at once because a later `setenv` or `unsetenv` may invalidate the text
  // that `getenv` points to. Afterwards the XDG pointer serves only to tell whether the variable
  // was set.
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  // XDG_DATA_HOME takes precedence over HOME, so it has to be absent for the HOME folder to be
  // tried.
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", (dir.path() / "home").c_str(), 1);
  const std::filesystem::path user = dir.path() / "home/.local/share/qziota";
  std::filesystem::create_directories(user);
  dir.write("home/.local/share/qziota/IOTA.REF", "EU005 Great Britain\r\n");
  EXPECT_EQ(dataFilePath("IOTA.REF"), (user / "IOTA.REF").string());
  EXPECT_NE(dataFilePath("DXCC.CTY"), "DXCC.CTY");  // not in the user's folder: the shipped one
  EXPECT_EQ(dataFolders().front(), user.string());
  dir.write("IOTA.REF", "EU005 Great Britain\r\n");
  EXPECT_EQ(dataFilePath("IOTA.REF"), "IOTA.REF");
  setenv("XDG_DATA_HOME", (dir.path() / "xdg").c_str(), 1);
  // The folder is listed first although it was not created: the list names places to look, not
  // folders known to exist.
  EXPECT_EQ(dataFolders().front(), (dir.path() / "xdg/qziota").string());
  // The environment belongs to the whole process, so it is put back for the tests that run later.
  setenv("HOME", savedHome.c_str(), 1);
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// Random and truncated bytes never crash a loader and leave well-formed tables.
TEST(ReferenceFuzz, RandomAndTruncatedBytes) {
  test::TempDir dir;
  // With a fixed seed every run draws the same numbers, so a failing round can be repeated. Adding
  // or removing a draw changes all the input after it.
  std::mt19937 random(20260722);
  std::string realCty = readFile(test::dataDir() / "DXCC.CTY");
  std::string realIota = readFile(test::dataDir() / "IOTA.REF");
  const std::string alphabet = "EUOCAFNS0123456789:;,=# \r\n\t/";
  for (int round = 0; round < 150; ++round) {
    std::string cty, iota;
    switch (round % 3) {
      case 0:  // any bytes at all
        for (size_t i = random() % 3000; i > 0; --i) {
          cty.push_back(static_cast<char>(random()));
          iota.push_back(static_cast<char>(random()));
        }
        break;
      case 1:  // the characters the layouts give meaning to
        for (size_t i = random() % 3000; i > 0; --i) {
          cty.push_back(alphabet[random() % alphabet.size()]);
          iota.push_back(alphabet[random() % alphabet.size()]);
        }
        break;
      default:  // a real file cut anywhere, with a few bytes damaged
        // The cut length is below the file size, so the last byte at least is missing. A cut of 0
        // gives an empty file.
        cty = realCty.substr(0, random() % realCty.size());
        iota = realIota.substr(0, random() % realIota.size());
        // The test for empty strings also keeps the remainders below from dividing by zero.
        for (int k = 0; k < 5 && !cty.empty() && !iota.empty(); ++k) {
          cty[random() % cty.size()] = static_cast<char>(random());
          iota[random() % iota.size()] = static_cast<char>(random());
        }
    }
    dir.write("R.CTY", cty);
    dir.write("R.REF", iota);
    test::TestHost host;
    // New tables in each round, so nothing well formed can be left over from an earlier one.
    ReferenceData data;
    ASSERT_TRUE(LoadIotaRef(host, "R.REF", {}, data));
    // Damaged content still counts as a successful load. The beep handler is null here, which the
    // loader must accept even when records are bad.
    ASSERT_TRUE(LoadDxccCty(host, "R.CTY", {}, nullptr, data));
    for (const std::string& name : data.islandNames)
      ASSERT_TRUE(name.empty() || name.size() == 30u);
    for (size_t n = 1; n < data.countries.size(); ++n) ASSERT_EQ(data.countries[n].size(), 34u);
    for (size_t e = 1; e < data.prefixes.size(); ++e) {
      ASSERT_GT(data.prefixes[e].size(), 2u);
      int country = countryOfElement(data.prefixes[e]);
      ASSERT_GE(country, 1);
      // A prefix must not point past the country table, so a refused record may not leave its
      // prefixes behind.
      ASSERT_LE(country, data.countryCount());
    }
    // Lengths run from 0 to 13, so the empty call is tried as well.
    std::string call(static_cast<size_t>(random() % 14), 'A');
    for (char& c : call) c = alphabet[random() % alphabet.size()];
    CountryInfo info = data.lookupCall(call);
    ASSERT_TRUE(info.number == 0 || info.number <= data.countryCount());
  }
}

}  // namespace
}  // namespace qz
