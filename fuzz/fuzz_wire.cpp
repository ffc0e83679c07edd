// libFuzzer entry for the wire decoder and dispatcher (make fuzz).
#include "fuzz/Targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    jxc::fuzz::runWire(data, size);
    return 0;
}
