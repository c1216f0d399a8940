// The sessions their pages have not confirmed: which one gives way first at max-sessions.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "web/UnconfirmedSessions.h"

using Wt::web::UnconfirmedSessions;

namespace {

// Runs steps ("+a" adds a, "-a" removes it, "<" takes the oldest, "!" clears) and returns
// what the takes gave and then what is left, oldest first ("-" for a take that found none).
std::string run(const std::string& steps) {
  UnconfirmedSessions sessions;
  std::istringstream in(steps);
  std::string taken;
  for (std::string step; in >> step;) {
    if (step[0] == '+') sessions.add(step.substr(1));
    if (step[0] == '-') sessions.remove(step.substr(1));
    if (step[0] == '<') taken += sessions.takeOldest().value_or("-") + " ";
    if (step[0] == '!') sessions.clear();
  }
  std::string left;
  while (sessions.size()) left += *sessions.takeOldest() + " ";
  return taken + "| " + left;
}

TEST(UnconfirmedSessions, TheOldestGivesWayFirst) {
  const struct {
    const char* steps;
    const char* result;
  } cases[] = {
      {"+a +b +c < <", "a b | c "},
      {"+a +b +c -a <", "b | c "},   // a confirmed: b is now the oldest
      {"+a +b +c -b", "| a c "},     // one from the middle
      {"+a +b +a <", "a | b "},      // added again: keeps its place
      {"+a < +b < <", "a b - | "},   // none left to take
      {"+a -a -a +a +b", "| a b "},  // removed twice, then back as the newest
      {"+a +b < +a", "a | b a "},    // a taken, then a new one of that id
      {"+a +b ! < +b", "- | b "},    // cleared: none, then new ones
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, run(c.steps)) << c.steps;
}

}  // namespace
