/*
 * Resolves a host name to numeric text on a detached thread, which hands its answer over through a
 * mutex-guarded state. The constructor fills that state itself for a numeric or empty host and
 * otherwise starts the thread. Callers poll result(), and an answer once set does not change.
 */
#include "platform/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace qz {

struct NameLookup::State {
  std::mutex mutex;
  bool done = false;
  std::string address;
};

namespace {

bool numeric(const std::string& host) {
  in6_addr a6{};
  in_addr a4{};
  return inet_pton(AF_INET, host.c_str(), &a4) == 1 || inet_pton(AF_INET6, host.c_str(), &a6) == 1;
}

std::string lookUp(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return {};
  // An IPv4 address where the name has one: most nodes listen there only,
  // and "localhost" often gives ::1 first.
  const addrinfo* chosen = found;
  for (const addrinfo* a = found; a; a = a->ai_next)
    if (a->ai_family == AF_INET) {
      chosen = a;
      break;
    }
  char text[INET6_ADDRSTRLEN] = {};
  const void* where =
      chosen->ai_family == AF_INET
          ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(chosen->ai_addr)->sin_addr)
          : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(chosen->ai_addr)->sin6_addr);
  // The text is made before the list is freed, because where points into it.
  const bool ok = inet_ntop(chosen->ai_family, where, text, sizeof text) != nullptr;
  freeaddrinfo(found);
  return ok ? text : std::string();
}

}  // namespace

NameLookup::NameLookup(const std::string& host) : state_(std::make_shared<State>()) {
  // No lock is needed here, as no thread shares the state yet.
  if (numeric(host) || host.empty()) {
    state_->done = true;
    state_->address = host;
    return;
  }
  try {
    std::thread([state = state_, host] {
      // Looked up before locking, so result() never blocks on the name service.
      std::string address = lookUp(host);
      std::lock_guard lock(state->mutex);
      state->address = std::move(address);
      state->done = true;
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had (a process limit): the name stays unknown this time.
    state_->done = true;
  }
}

std::optional<std::string> NameLookup::result() const {
  std::lock_guard lock(state_->mutex);
  if (!state_->done) return std::nullopt;
  return state_->address;
}

}  // namespace qz
