#include <gtest/gtest.h>

#include "core/reference_data.h"
#include "support/test_host.h"

namespace qz {
namespace {

const ReferenceData& shippedCountries() {
  static const ReferenceData data = [] {
    test::TestHost host;
    ReferenceData d;
    EXPECT_TRUE(LoadDxccCty(host, (test::dataDir() / "DXCC.CTY").string(), {}, nullptr, d));
    return d;
  }();
  return data;
}

struct Case {
  const char* call;
  const char* identifier;
};

void expectIdentifiers(const ReferenceData& data, std::initializer_list<Case> cases, bool own) {
  for (const Case& c : cases) {
    CountryInfo info = own ? data.lookupOwnCall(c.call) : data.lookupCall(c.call);
    EXPECT_EQ(info.identifier, c.identifier) << c.call;
  }
}

// A portable designator does not move a station listed by its exact call:
// the designator is stripped and the bare call still matches the exception,
// while a longer call that only begins with the exception is not claimed.
TEST(ReferenceLookupReview, PortableFormsOfExactCallsKeepTheirCountry) {
  test::TempDir dir;
  dir.write("DXCC.CTY",
            "Hawaii: OC: 31: 61: KH6: KH6;\r\n"
            "United States: NA: 5: 8: K: K,@KH6AB;\r\n"
            "Antarctica: SA: 13: 74: CE9: VK0;\r\n"
            "Heard Island: AF: 39: 68: VK0H: @VK0/K2ARB,@VK0EK;\r\n");
  test::TestHost host;
  ReferenceData data;
  ASSERT_TRUE(LoadDxccCty(host, "DXCC.CTY", {}, nullptr, data));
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

TEST(ReferenceLookupReview, ShippedExceptionsOperatingPortable) {
  expectIdentifiers(shippedCountries(),
                    {{"9M4SDX/P", "1S"}, {"VK0EK/P", "VK0H"}, {"KH6AB/P", "K"}, {"KH6ABC/P", "KH6"}},
                    false);
}

// KG4 with a two-letter suffix is Guantanamo Bay; KG4 with one or three
// letters is an ordinary call of the United States.
TEST(ReferenceLookupReview, Kg4CallsGoByTheirSuffix) {
  const ReferenceData& data = shippedCountries();
  std::initializer_list<Case> cases = {
      {"KG4AB", "KG4"},    {"KG4AB/P", "KG4"},  {"KG4ABC", "K"},         {"KG4ABC/P", "K"},
      {"KG4ABC/4", "K"},   {"KG4A", "K"},       {"K1ABC/KG4", "KG4"},    {"KG4/K1ABC", "KG4"},
      {"W1AW/KG4", "KG4"}, {"KG44WW", "KG4"},   {"KG4IJS", "K"},
  };
  expectIdentifiers(data, cases, false);
  expectIdentifiers(data, {{"KG4ABC", "K"}, {"KG4AB", "KG4"}}, true);
}

}  // namespace
}  // namespace qz
