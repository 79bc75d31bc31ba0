// The input check of public entry points: one line at the named level, and
// the caller returns (with its value) before anything else happens.

#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"
#include "support/EngineFixture.h"

using engine::LogLevel;
using testing_support::LogCapture;

namespace {

int textsMade = 0;
int workDone = 0;

std::string Reason(const char* text) {
  ++textsMade;
  return text;
}

void Refuses(int n) {
  VAVU_CHECK(n >= 0, Reason("Probe::Refuses(): n is negative"));
  ++workDone;
}

int Half(int n) {
  VAVU_CHECK_AT(Warning, n % 2 == 0, Reason("Probe::Half(): n is odd"), -1);
  ++workDone;
  return n / 2;
}

TEST(LogCheck, ARefusedCallWritesItsLineAndReturnsBeforeTheWork) {
  LogCapture log;
  textsMade = workDone = 0;
  Refuses(3);
  EXPECT_EQ(Half(8), 4);
  EXPECT_EQ(textsMade, 0) << "the text is only made when the check fails";
  EXPECT_EQ(workDone, 2);
  EXPECT_TRUE(log.lines().empty());

  Refuses(-1);
  EXPECT_EQ(Half(7), -1);
  EXPECT_EQ(workDone, 2) << "a refused call does none of its work";
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].text, "Probe::Refuses(): n is negative");
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[1].text, "Probe::Half(): n is odd");
  EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
}

}  // namespace
