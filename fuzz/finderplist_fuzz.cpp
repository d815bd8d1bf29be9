// libFuzzer target: see exerciseFinderPlists in finderplist_driver.h.
#include "finderplist_driver.h"
#include "fuzz_entry.h"

TARNWELL_FUZZ_TARGET(tarnwell::fuzzing::exerciseFinderPlists)
