#pragma once

#include <QByteArrayView>
#include <QImage>

#include <optional>

namespace ui {

// A decoded JPEG picture and what its header said about it.
struct DecodedJpeg {
    QImage image;         // 24-bit RGB
    int components = 0;   // colour components in the file (3 for YCbCr)
    bool progressive = false;
};

// Decodes a JPEG held in memory with libjpeg. Any damage, including a file
// that ends early or holds corrupt data (which libjpeg would only warn about),
// gives nothing rather than a partial picture. Never reads outside `data`.
//
//   if (std::optional<ui::DecodedJpeg> jpeg = ui::decodeJpeg(bytes))
//       label->setPixmap(QPixmap::fromImage(jpeg->image));
std::optional<DecodedJpeg> decodeJpeg(QByteArrayView data);

} // namespace ui
