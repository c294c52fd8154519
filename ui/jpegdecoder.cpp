#include "jpegdecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace ui {
namespace {

// Pictures larger than this are refused before any memory is set aside.
constexpr JDIMENSION kMaxSide = 8192;

// libjpeg's error manager, extended with the place to return to on failure.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf failed;
};

[[noreturn]] void failDecoding(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->failed, 1);
}

// A warning (msg_level -1) means corrupt or truncated data: give up too.
void onMessage(j_common_ptr info, int level)
{
    if (level < 0)
        failDecoding(info);
}

void silence(j_common_ptr) {}

// Everything the decoding writes to lives here, outside the function that
// calls setjmp, so that nothing of it is lost to a longjmp.
struct Decoding {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    DecodedJpeg result;
};

bool decodeInto(Decoding &d, const unsigned char *bytes, unsigned long size)
{
    if (setjmp(d.errors.failed) != 0)
        return false;

    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, bytes, size);
    jpeg_read_header(&d.info, TRUE);
    if (d.info.image_width > kMaxSide || d.info.image_height > kMaxSide)
        return false;
    d.result.components = d.info.num_components;
    d.result.progressive = d.info.progressive_mode != 0;
    d.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.info);

    d.result.image = QImage(static_cast<int>(d.info.output_width),
                            static_cast<int>(d.info.output_height), QImage::Format_RGB888);
    if (d.result.image.isNull() || d.info.output_components != 3)
        return false;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = d.result.image.scanLine(static_cast<int>(d.info.output_scanline));
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

} // namespace

std::optional<DecodedJpeg> decodeJpeg(QByteArrayView data)
{
    Decoding d;
    d.info.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = failDecoding;
    d.errors.base.emit_message = onMessage;
    d.errors.base.output_message = silence;

    const bool decoded = decodeInto(d, reinterpret_cast<const unsigned char *>(data.data()),
                                    static_cast<unsigned long>(data.size()));
    jpeg_destroy_decompress(&d.info); // also after a failed or partial creation
    if (!decoded)
        return std::nullopt;
    return std::move(d.result);
}

} // namespace ui
