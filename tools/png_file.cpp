// PNG files for the generators, written by the toolkit's image writer.
#include "tools/png_file.h"

#include <QFile>
#include <QImage>

bool WritePng(const std::string& path, const CPixelImage& image) {
    const QImage view(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height,
                      QImage::Format_ARGB32);
    return view.save(QFile::decodeName(path.c_str()), "PNG");
}
