// test_clock.cpp — every kestro-cli these tests start with its built-in
// instrument runs on the test clock: the wire, the pauses and the timeouts take
// no real time, and what the program does in them is the same.
#include <cstdlib>

namespace {

const int kTestClock = setenv("KESTRO_TEST_CLOCK", "1", 1);

}  // namespace
