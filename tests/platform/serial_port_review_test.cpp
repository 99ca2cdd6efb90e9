#include "platform/serial_port.h"

#include <gtest/gtest.h>

namespace qz {
namespace {

// The CW line is opened at 300 baud, space parity, 7 data bits (":300,S,7,1");
// mark parity is its twin. Plain parities clear a stick bit left by an earlier user.
TEST(SerialPort, StickParityForTheKeyingLine) {
  struct Case {
    char parity;
    bool stick, odd;
  };
  const Case cases[] = {{'S', true, false}, {'s', true, false}, {'M', true, true}, {'E', false, false},
                        {'O', false, true}, {'N', false, false}};
  for (const auto& c : cases) {
    termios t{};
    t.c_cflag = CMSPAR | PARODD;  // leftovers
    ASSERT_TRUE(lineTermios({300, c.parity, 7, 1}, t)) << c.parity;
    EXPECT_EQ((t.c_cflag & CMSPAR) != 0, c.stick) << c.parity;
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity != 'N') << c.parity;
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd) << c.parity;
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS7)) << c.parity;
  }
}

// DTR is the CW key: when the line is closed, or the program dies, the kernel
// must drop DTR and RTS, also when an earlier user of the port switched that off.
TEST(SerialPort, ClosingTheLineLetsTheKeyUp) {
  termios t{};
  t.c_cflag = CS8;  // no HUPCL
  ASSERT_TRUE(lineTermios({300, 'S', 7, 1}, t));
  EXPECT_TRUE(t.c_cflag & HUPCL);
}

}  // namespace
}  // namespace qz
