#include "fuzz/FuzzInput.h"
#include "conditions/images/core/ExtraImages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto images = qm::images::parseExtraImages(qm::fuzz::bytes(data, size));
    qm::images::extraImagesText(images);
    return 0;
}
