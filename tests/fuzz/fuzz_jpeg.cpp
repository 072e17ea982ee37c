// Feeds arbitrary bytes to the JPEG decoder. It must refuse what it cannot decode with a JpegError and never
// crash, hang or ask for memory out of proportion to a picture within its limits.
#include "jpegdecoder.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const QImage image = SetupCtrls::decodeJpeg(
            QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
        (void)image.pixel(0, 0);
    } catch (const SetupCtrls::JpegError &) {
    }
    return 0;
}
