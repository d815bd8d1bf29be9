// libFuzzer target: see exerciseFileUrls in appinput_driver.h.
#include "appinput_driver.h"
#include "fuzz_entry.h"

TARNWELL_FUZZ_TARGET(tarnwell::fuzzing::exerciseFileUrls)
