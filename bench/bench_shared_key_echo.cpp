// The key echo through the real logger whose log is shared: the server
// stopped (nothing listens on its port), and a server running; each beside
// the same run's logger that shares nothing.
#include <fstream>

#include "key_echo.h"
#include "support/nats_server.h"

namespace {

namespace fs = std::filesystem;

void sharingFiles(const fs::path& folder, int port) {
  std::ofstream(folder / "QZCONFIG.TXT", std::ios::binary)
      << "QZ_SHARE    =nats://127.0.0.1:" << port << "\r\nQZ_NODE     =A\r\n";
}

bench::KeyEchoSetup serverStopped() {
  return {"KeyEcho_SharedLogServerStopped",
          [](const fs::path& folder) {
            sharingFiles(folder, bench::freeLoopbackPort());
            return std::shared_ptr<void>();
          },
          {}};
}

bench::KeyEchoSetup serverRunning() {
  return {"KeyEcho_SharedLogServerRunning",
          [](const fs::path& folder) {
            auto server = std::make_shared<qz::test::NatsServer>(folder / "server");
            if (!server->start())
              throw std::runtime_error("nats-server did not start (Debian's nats-server)");
            sharingFiles(folder, server->port());
            return std::shared_ptr<void>(server);
          },
          {}};
}

}  // namespace

int main(int argc, char** argv) {
  bench::registerKeyEcho(bench::noSetup("KeyEcho_NoSharing"));
  bench::registerKeyEcho(serverStopped());
  bench::registerKeyEcho(serverRunning());
  return bench::runKeyEcho(argc, argv, "KeyEcho_NoSharing");
}
