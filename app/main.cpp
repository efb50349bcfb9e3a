#include <cstdio>

// Placeholder until the application shell exists.
int main() {
  std::puts("Versetta: the editor window is not built yet.");
  return 0;
}
