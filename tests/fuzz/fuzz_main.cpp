// One libFuzzer program per reader: STUNTBIKE_FUZZ_READER names the reader's function.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::STUNTBIKE_FUZZ_READER(data, size);
}
