#include <cstdio>

int main() {
  std::fputs("Error: not built yet\n", stdout);
  return 1;
}
