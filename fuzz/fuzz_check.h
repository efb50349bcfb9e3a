#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant aborts, so that libFuzzer keeps the input as a crash; the message names
// what broke, since the stack alone does not say which of a target's checks failed.
[[noreturn]] inline void FuzzFail(const char* what) {
  std::fprintf(stderr, "\ninvariant broken: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

inline void FuzzRequire(bool holds, const char* what) {
  if (!holds) {
    FuzzFail(what);
  }
}
