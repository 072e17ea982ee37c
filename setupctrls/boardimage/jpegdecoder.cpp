#include "jpegdecoder.h"

#include <csetjmp>
#include <cstddef> // IWYU pragma: keep (std::size_t)
#include <cstdint>
#include <cstdio>
#include <cstring>

// libjpeg's headers need size_t and FILE declared first (<cstddef>, <cstdio> above).
#include <jerror.h>
#include <jpeglib.h>

namespace SetupCtrls {
namespace {

// libjpeg's own working memory (whole-image coefficient buffers of a progressive stream among it) is capped
// too: a picture within the limits needs far less, and libjpeg fails cleanly when the cap is reached.
constexpr long kMaxLibjpegMemory = 512L * 1024 * 1024;

// libjpeg reports a fatal error by calling error_exit, whose default ends the process. Ours jumps back into
// decodeInto() instead; the message is formatted before the jump, while the decompressor still exists.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt entropy data, extraneous bytes) are counted by libjpeg and decoding goes on; nothing is
// printed, the program has no console to print to.
void emitMessage(j_common_ptr cinfo, int msgLevel)
{
    if (msgLevel < 0)
        ++cinfo->err->num_warnings;
}

// A memory source that treats the end of the data as an error. libjpeg's own memory source pads a truncated
// stream with a fake end-of-image marker and decodes the rest as grey; a truncated photograph is a broken
// photograph, so it is refused instead.
struct MemorySource {
    jpeg_source_mgr pub;
    const JOCTET *data;
    std::size_t size;
    bool delivered;
};

void initSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr cinfo)
{
    auto *src = reinterpret_cast<MemorySource *>(cinfo->src);
    if (src->delivered || src->size == 0)
        ERREXIT(cinfo, src->size == 0 ? JERR_INPUT_EMPTY : JERR_INPUT_EOF);
    src->pub.next_input_byte = src->data;
    src->pub.bytes_in_buffer = src->size;
    src->delivered = true;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    auto *src = reinterpret_cast<MemorySource *>(cinfo->src);
    auto remaining = static_cast<std::size_t>(count);
    while (remaining > src->pub.bytes_in_buffer) {
        remaining -= src->pub.bytes_in_buffer;
        src->pub.bytes_in_buffer = 0;
        (*src->pub.fill_input_buffer)(cinfo);
    }
    src->pub.next_input_byte += remaining;
    src->pub.bytes_in_buffer -= remaining;
}

void termSource(j_decompress_ptr) {}

// Everything libjpeg touches, in one plain struct: no C++ object with a destructor lives in the frame that
// setjmp returns to, so the jump skips nothing that needed cleaning up.
struct Decoder {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    MemorySource source;
};

// Decodes into *image, which belongs to the caller. Returns false with d.err.message set on a fatal error;
// the decompressor is destroyed in either case.
bool decodeInto(Decoder &d, QImage *image)
{
    d.cinfo.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = errorExit;
    d.err.pub.emit_message = emitMessage;
    d.err.message[0] = '\0';
    if (setjmp(d.err.jump)) {
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }
    jpeg_create_decompress(&d.cinfo);

    d.source.pub.init_source = initSource;
    d.source.pub.fill_input_buffer = fillInputBuffer;
    d.source.pub.skip_input_data = skipInputData;
    d.source.pub.resync_to_restart = jpeg_resync_to_restart;
    d.source.pub.term_source = termSource;
    d.source.pub.next_input_byte = nullptr;
    d.source.pub.bytes_in_buffer = 0;
    d.source.delivered = false;
    d.cinfo.src = &d.source.pub;

    d.cinfo.mem->max_memory_to_use = kMaxLibjpegMemory;
    jpeg_read_header(&d.cinfo, TRUE);
    // Full size, 24-bit RGB, quality over speed.
    d.cinfo.out_color_space = JCS_RGB;
    d.cinfo.scale_num = 1;
    d.cinfo.scale_denom = 1;
    d.cinfo.dct_method = JDCT_ISLOW;
    d.cinfo.do_fancy_upsampling = TRUE;
    d.cinfo.do_block_smoothing = TRUE;
    d.cinfo.quantize_colors = FALSE;
    jpeg_calc_output_dimensions(&d.cinfo);

    // A few bytes of header can claim any size: refuse what no photograph of ours comes near before
    // jpeg_start_decompress allocates for it.
    const JDIMENSION width = d.cinfo.output_width;
    const JDIMENSION height = d.cinfo.output_height;
    if (width > kMaxJpegSide || height > kMaxJpegSide || std::uint64_t(width) * height > kMaxJpegPixels) {
        std::snprintf(d.err.message, sizeof d.err.message,
                      "Picture too large: %u x %u pixels (at most %u x %u and %llu megapixels)", width,
                      height, kMaxJpegSide, kMaxJpegSide,
                      static_cast<unsigned long long>(kMaxJpegPixels / (1024 * 1024)));
        jpeg_destroy_decompress(&d.cinfo);
        return false;
    }

    // The image is allocated as soon as its size is known: for a progressive stream jpeg_start_decompress
    // already reads every scan, work wasted when there is no memory for the result. The temporary QImage is
    // gone again before libjpeg runs next, so a later jump skips no destructor.
    *image = QImage(static_cast<int>(d.cinfo.output_width), static_cast<int>(d.cinfo.output_height),
                    QImage::Format_RGB888);
    if (image->isNull())
        ERREXIT(&d.cinfo, JERR_OUT_OF_MEMORY);
    jpeg_start_decompress(&d.cinfo);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(d.cinfo.output_scanline));
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    jpeg_destroy_decompress(&d.cinfo);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray &stream)
{
    QImage image;
    Decoder decoder{};
    std::memset(&decoder, 0, sizeof decoder);
    decoder.source.data = reinterpret_cast<const JOCTET *>(stream.constData());
    decoder.source.size = static_cast<std::size_t>(stream.size());
    if (!decodeInto(decoder, &image))
        throw JpegError(decoder.err.message);
    return image;
}

} // namespace SetupCtrls
