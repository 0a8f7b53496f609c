// Writes intact PE files of both kinds into the folder given, so that fuzzing
// starts from the shape of a real library.
#include <fstream>
#include <string>

#include "fixtures/pe_fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fixtures::PeOptions kinds[] = {{0x80, 0x014C, false, {127, 3, 2, 0}},
                                       {0x1400, 0x8664, true, {127, 3, 2, 0}}};
  int n = 0;
  for (const auto& kind : kinds) {
    const auto pe = fixtures::MakePe(kind);
    std::ofstream out(std::string(argv[1]) + "/seed" + std::to_string(n++) + ".dll", std::ios::binary);
    out.write(reinterpret_cast<const char*>(pe.bytes.data()), static_cast<std::streamsize>(pe.bytes.size()));
  }
  return 0;
}
