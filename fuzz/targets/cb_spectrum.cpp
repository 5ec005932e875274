// A spectrum frame as it reaches the CB scanner: a declared length (first
// four bytes) and the bins.
#include "fuzz/FuzzInput.h"
#include "stations/volmet/core/CbScanner.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    int32_t length = 0;
    std::memcpy(&length, data, 4);
    qm::volmet::CbScanner scanner;
    scanner.open();
    scanner.centerFreq = 27185;
    scanner.spectrumWidthKhz = 500;
    scanner.binsPerKhz = 2;
    scanner.firstBinFreq = 26935;
    if (scanner.accept(length, qm::fuzz::bytes(data + 4, size - 4)))
        scanner.ProcessNewSpectrumData();
    return 0;
}
