#include "toolkit/callsign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "toolkit/prefix_index.h"

namespace qz {
namespace {

int hashOf(const std::string& call) {
  int b = -5;
  XHASH(call, b);
  return b;
}

// The bucket as the routine is written out in full (upper-cased, trailing
// blanks dropped, digits and '/' removed), for calls without a '/': the
// routine reads those in place and must give the same bucket.
int referenceBucket(const std::string& call) {
  std::string c = call;
  while (!c.empty() && c.back() == ' ') c.pop_back();
  for (char& ch : c)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  std::string r;
  for (char ch : c)
    if ((ch < '0' || ch > '9') && ch != '/') r += ch;
  if (r.size() < 2) return 678;
  char x = r.back();
  char y = r.size() < 4 ? r.front() : r[r.size() - 3];
  int xs = x >= 'A' && x <= 'Z' ? 26 * (x - 65) : 17 * 26;
  int ys = y >= 'A' && y <= 'Z' ? y - 64 : 17;
  return std::clamp(xs + ys, 1, 678);
}

TEST(Xhash, CallsWithoutASlashMatchTheFullRoutine) {
  std::mt19937 random(11);
  const std::string alphabet = "ABCXYZabcxyz0189 ?-\x80\xff";
  for (int i = 0; i < 20000; ++i) {
    std::string call;
    for (int n = static_cast<int>(random() % 14); n > 0; --n)
      call += alphabet[random() % alphabet.size()];
    EXPECT_EQ(hashOf(call), referenceBucket(call)) << "'" << call << "'";
  }
}

TEST(Xhash, BucketsFromLettersOnly) {
  struct Case {
    const char* call;
    int bucket;
  } cases[] = {
      {"ZZ9ZZ", 26 * 25 + 26},  // four letters: third from last and last
      {"G4ABC", 26 * 2 + 1},    // C and A
      {"K1AB", 26 * 1 + 11},    // three letters: first and last
      {"zz9zz   ", 676},        // upper-cased, trailing blanks dropped
      {"AB?", 17 * 26 + 1},     // a non-letter last counts 17 x 26
      {"?AB", 26 * 1 + 17},     // a non-letter first counts 17
      {"1A1", 678},             // one letter
      {"123", 678},
      {"", 678},
      {"/", 1},  // lone slash
  };
  for (const auto& c : cases) EXPECT_EQ(hashOf(c.call), c.bucket) << c.call;
}

TEST(Xhash, PortableFormsShareTheBucket) {
  int base = hashOf("ZZ9ZZ");
  for (const char* v : {"ZZ9ZZ/P", "ZZ9ZZ/M", "ZZ9ZZ/A", "ZZ9ZZ/MM", "ZZ9ZZ/AM", "ZZ9ZZ/QRP",
                        "ZZ9ZZ/7", "EA8/ZZ9ZZ", "ZZ9ZZ/P/QRP"})
    EXPECT_EQ(hashOf(v), base) << v;
  // Each designator is tried once in its fixed order: /QRP before /P survives.
  EXPECT_NE(hashOf("ZZ9ZZ/QRP/P"), base);
}

TEST(Xhash, LoneSlashReportsOnTheMessageLine) {
  Screen screen;
  int b = 0;
  XHASH("/", b, &screen);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(screen.text(25, 2, 23), " XHASH - Call too short");
}

TEST(PairCodes, LeadAndTail) {
  struct Case {
    const char* call;
    int lead;
  } leads[] = {{"ZZ9ZZ", 36 * 26 + 26},
               {"9A", 36 * 36 + 1},
               {"z9", 36 * 26 + 36},
               {"/A", 37},
               {"", -1},
               {"Z", -1}};
  for (const auto& c : leads) {
    int code = -1;
    LeadPairCode(c.call, code);
    EXPECT_EQ(code, c.lead) << c.call;
  }

  struct Tail {
    const char* call;
    const char* stripped;
    int code;
  } tails[] = {
      {"ZZ9AB/P", "ZZ9AB", 36 * 2 + 1},
      {"ZZ9AB/P/QRP", "ZZ9AB", 36 * 2 + 1},
      {"ZZ9AB/QRP/P", "ZZ9AB/QRP", 36 * 16 + 18},
      {"/ZZ9AB/", "ZZ9AB", 36 * 2 + 1},
      {"zz9ab", "ZZ9AB", 36 * 2 + 1},
      {"EA8/ZZ9AB/7", "EA8/ZZ9AB/7", 36 * 34 + 1},  // "7" then "/"
      {"a", "a", -1},
      {"/P", "", -1},
  };
  for (const auto& t : tails) {
    std::string call = t.call;
    int code = -1;
    TailPairCode(call, code);
    EXPECT_EQ(call, t.stripped) << t.call;
    EXPECT_EQ(code, t.code) << t.call;
  }
}

TEST(PrefixOf, PrefixAndNormalisedCall) {
  struct Case {
    const char* call;
    const char* prefix;
    const char* normalised;
  } cases[] = {
      {"ZZ9ZZ", "ZZ9", "ZZ9ZZ"},
      {"ZZ9ZZ/P", "ZZ9", "ZZ9ZZ"},
      {"ZZ9ZZ/MM", "ZZ9", "ZZ9ZZ"},
      {"ZZ9ZZ/", "ZZ9", "ZZ9ZZ"},
      {"ZZ9ZZ/7", "ZZ7", "ZZ7ZZ"},  // area digit replaces the call's own
      {"VP2EZZ/1", "VP1", "VP1EZZ"},
      {"F/ZZ9ZZ", "F0", "F0ZZ9ZZ"},  // national prefix before the call
      {"EA/ZZ9ZZ", "EA0", "EA0ZZ9ZZ"},
      {"EA8/ZZ9ZZ", "EA8", "EA8/ZZ9ZZ"},
      {"ZZ9ZZ/EA8", "EA8", "EA8ZZ/EA8"},  // after the call: the shorter part
      {"AB/CD", "CD0", "CD0CD"},          // equally long: the right part
      {"3A/ZZ9ZZ", "3A0", "3A/ZZ9ZZ"},    // digit-letter national prefix
      {"3DA0ZZ", "3DA0", "3DA0ZZ"},
      {"ABC", "ABC0", "ABC"},                // no digit: "0" appended
      {"ABCDEFGH1", "ABCDEF", "ABCDEFGH1"},  // cut to six
      {"?AB", "", "?AB"},
  };
  for (const auto& c : cases) {
    std::string prefix = "old", norm = "old";
    PrefixOf(c.call, prefix, norm);
    EXPECT_EQ(prefix, c.prefix) << c.call;
    EXPECT_EQ(norm, c.normalised) << c.call;
  }
  std::string prefix = "keep", norm = "keep";
  PrefixOf("", prefix, norm);
  EXPECT_EQ(prefix, "keep");
  EXPECT_EQ(norm, "keep");
}

std::string element(int code, const std::string& text) {
  auto u = static_cast<unsigned>(code) & 0xFFFF;
  return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)} + text;
}

// Tricky orders: a longer prefix ahead of the exact one, a repeated prefix,
// elements too short to hold text, a negative and a two-byte country code.
std::vector<std::string> trickyTable() {
  return {"",  element(1, "K"), element(2, "KH6X"), element(3, "KH6"),    element(4, "KH6"),
          "x", element(9, ""),  element(5, "DL"),   element(-2, "ZZ9ZZ"), element(300, "VP2E")};
}

struct LookupCase {
  const char* key;
  int flagIn;
  int country;
  int flagOut;
};

const LookupCase kLookups[] = {
    {"KH6ABC", 0, 3, 0},  // KH6X skipped, first exact KH6 wins over the later one
    {"KH6X", 0, 2, 1},   {"KH6X", 9, 2, 1},     {"KH6ABC", 9, 0, 0},  // full length only
    {"KX1", 0, 1, 0},    {"K", 9, 1, 1},                              // match at the first element
    {"ZZ9ZZ", 9, -2, 1}, {"VP2EZZ", 0, 300, 0}, {"Q1", 0, 0, 0},
    {"", 5, 0, 5},  // empty key: flag untouched
};

TEST(PrefixLookup, SearchOrderAndFlags) {
  auto table = trickyTable();
  for (const auto& c : kLookups) {
    int country = 77, flag = c.flagIn;
    PrefixLookup(table, c.key, country, flag);
    EXPECT_EQ(country, c.country) << c.key << " flag " << c.flagIn;
    EXPECT_EQ(flag, c.flagOut) << c.key << " flag " << c.flagIn;
  }
}

TEST(PrefixIndex, AgreesWithLinearLookupOnTrickyTable) {
  auto table = trickyTable();
  PrefixIndex index(table);
  for (const auto& c : kLookups) {
    int country = 77, flag = c.flagIn;
    index.lookup(c.key, country, flag);
    EXPECT_EQ(country, c.country) << c.key << " flag " << c.flagIn;
    EXPECT_EQ(flag, c.flagOut) << c.key << " flag " << c.flagIn;
  }
}

TEST(PrefixIndex, AgreesWithLinearLookupOnRandomTables) {
  std::mt19937 rng(1234);
  const std::string alphabet = "AB1/";
  auto randomText = [&](int maxLen) {
    std::string s(std::uniform_int_distribution<int>(0, maxLen)(rng), ' ');
    for (char& ch : s) ch = alphabet[std::uniform_int_distribution<size_t>(0, 3)(rng)];
    return s;
  };
  for (int round = 0; round < 50; ++round) {
    std::vector<std::string> table{""};
    int elements = std::uniform_int_distribution<int>(0, 60)(rng);
    for (int e = 0; e < elements; ++e)
      table.push_back(
          element(std::uniform_int_distribution<int>(-40000, 40000)(rng), randomText(5)));
    PrefixIndex index(table);
    for (int k = 0; k < 200; ++k) {
      std::string key = randomText(7);
      int flagIn = (k % 3 == 0) ? 9 : k % 2;
      int c1 = 11, f1 = flagIn, c2 = 22, f2 = flagIn;
      PrefixLookup(table, key, c1, f1);
      index.lookup(key, c2, f2);
      ASSERT_EQ(c1, c2) << key << " flag " << flagIn;
      ASSERT_EQ(f1, f2) << key << " flag " << flagIn;
    }
  }
}

}  // namespace
}  // namespace qz
