// Sets (or, with a null value, removes) an environment variable for one scope and puts back
// what was there when the scope ends, also when an assertion leaves it early.
#pragma once

#include <cstdlib>
#include <string>

class CScopedEnv {
 public:
  CScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~CScopedEnv() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
  }
  CScopedEnv(const CScopedEnv&) = delete;
  CScopedEnv& operator=(const CScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};
