// Runs a shell command of a test's own making and returns its standard output without the
// trailing line breaks and blanks (empty when it could not run).
#pragma once

#include <cstdio>
#include <string>

inline std::string Test_CommandOutput(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[256];
  while (fgets(buf, sizeof(buf), p) != nullptr) out += buf;
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}
