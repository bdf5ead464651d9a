// The program's resources: strings, pictures as the toolkit takes them, their words for screen
// readers, and icons enlarged by whole pixels so that on a scaled screen they stay sharp.
#include "platform/resources_p.h"

#include <QPainter>
#include <QWidget>

namespace {
// No resources are registered until AfxSetResources, so each lookup below has no hook to call:
// strings and image words come back empty, and AfxDescribeText hands back the text itself.
AFX_RESOURCES g_resources{nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr};
}

// The whole set is copied, so a later call replaces every hook at once.
void AfxSetResources(const AFX_RESOURCES& resources) {
    g_resources = resources;
}
const AFX_RESOURCES& AfxGetResources() {
    return g_resources;
}

CString LoadString(UINT id) {
    const char* text = g_resources.findString != nullptr ? g_resources.findString(id) : nullptr;
    return text != nullptr ? CString(text) : CString();
}

CString AfxDescribeImage(const char* name) {
    const char* text = g_resources.describeImage != nullptr && name != nullptr
                           ? g_resources.describeImage(name)
                           : nullptr;
    return text != nullptr ? CString(text) : CString();
}

// A null text gives an empty string; a hook that is missing or returns null leaves the text as it
// is.
CString AfxDescribeText(const char* text) {
    if (text == nullptr)
        return CString();
    const char* words =
        g_resources.describeText != nullptr ? g_resources.describeText(text) : nullptr;
    return CString(words != nullptr ? words : text);
}

// ---- Pictures ------------------------------------------------------------------------------

QImage AfxImageView(const CPixelImage& image) {
    return QImage(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height,
                  QImage::Format_ARGB32);
}

void AfxNameFromImage(QWidget* control, const char* imageName) {
    const QString name = AfxLatin1(AfxDescribeImage(imageName));
    // The toolkit tells screen readers of every new name, even the same one: only a change is.
    if (control->accessibleName() != name)
        control->setAccessibleName(name);
}

// Nearest-pixel sampling: output pixel x takes source pixel x * sourceWidth / width. A 32-pixel
// row at ratio 1.5 becomes 48 pixels; output 0 and 1 take source 0, and output 2 takes source 1,
// so columns repeat unevenly. At ratio 2 every pixel is doubled.
QPixmap AfxEnlargedPixmap(const QImage& image, qreal ratio) {
    // A null image or a ratio of zero or less comes back unscaled.
    if (image.isNull() || ratio <= 0)
        return QPixmap::fromImage(image);
    // A 32-bit format is needed because every scan line below is read and written as QRgb.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A tiny ratio still gives at least one pixel: a 1 x 1 picture at 0.4 would round to 0.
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
    // Setting the ratio makes the pixmap take the picture's original logical size.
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
    // The pixmap is rebuilt only when nothing is cached yet or the screen's scale has changed.
    if (m_enlarged.isNull() || m_enlarged.devicePixelRatio() != ratio)
        m_enlarged = AfxEnlargedPixmap(m_image, ratio);
    QPainter painter(this);
    painter.drawPixmap(QPoint(0, 0), m_enlarged);
}
