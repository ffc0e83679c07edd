// libFuzzer entry for the Jet front end (make fuzz).
#include "fuzz/Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    jxc::fuzz::runJet(data, size);
    return 0;
}
