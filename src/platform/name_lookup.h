#pragma once
// A host name looked up in the background: the name service may take
// seconds (a DNS server that does not answer), and nothing the operator
// types may wait on it. A numeric address is taken at once.
#include <memory>
#include <optional>
#include <string>

namespace qz {

class NameLookup {
 public:
  explicit NameLookup(const std::string& host);
  // Nothing while the lookup runs; then the numeric address, or an empty
  // text when the name is unknown.
  std::optional<std::string> result() const;

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared with the lookup's thread, which may outlive this
};

}  // namespace qz
