// fuzz_image.cpp -- pictures of any bytes through the platform's image loaders on the software display
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/display.h"
#include "platform/render.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzStart("image");
    VidSelectEngine(EngineSoftware);
    if (!VidOpen(320, 240, 0, 0)) {
        FuzzCheck(false, "the software display opens");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWriteFile("picture.png", data, size);
    int image = GfxLoadImage("picture.png");
    if (image != 0) {
        FuzzCheck(GfxImageWidth(image) > 0 && GfxImageHeight(image) > 0, "a loaded picture has a size");
        GfxFreeImage(image);
    }
    // The strip loader cuts the same picture into cells, past its edges too.
    int strip = GfxLoadAnimImage("picture.png", 3, 2, 1, 5);
    if (strip != 0)
        GfxFreeImage(strip);
    return 0;
}
