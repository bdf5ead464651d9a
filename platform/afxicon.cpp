// Icons enlarged by whole pixels, so that on a scaled screen they stay as sharp as the keys.
#include "platform/afxicon_p.h"

#include <QPainter>

// Nearest-neighbour scaling by integer division: output row y reads source row y*h/height, and
// columns work the same way. A 16-pixel side at ratio 1.5 gives 24 pixels: outputs 0 and 1 read
// source 0, and output 2 reads source 1, so fractional scales give uneven blocks.
QPixmap AfxEnlargedPixmap(const QImage& image, qreal ratio) {
    if (image.isNull() || ratio <= 0)
        return QPixmap::fromImage(image);
    // One 32-bit format lets each scan line be read as an array of QRgb.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = qMax(1, qRound(source.width() * ratio));
    const int height = qMax(1, qRound(source.height() * ratio));
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        const auto* in =
            reinterpret_cast<const QRgb*>(source.constScanLine(y * source.height() / height));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = in[x * source.width() / width];
    }
    out.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(out);
}

IconLabel::IconLabel(const QImage& image, QWidget* parent) : QLabel(parent), m_image(image) {
    if (!image.isNull()) {
        setPixmap(QPixmap::fromImage(image));
        resize(image.size());
    }
}

void IconLabel::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The pixmap is rebuilt on the first paint and again whenever the widget's scale changes, for
    // example on another screen.
    if (m_enlarged.isNull() || m_enlarged.devicePixelRatio() != ratio)
        m_enlarged = AfxEnlargedPixmap(m_image, ratio);
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), m_enlarged);
}
