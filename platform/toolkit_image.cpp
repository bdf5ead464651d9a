// The program's pictures as the toolkit takes them, and their words for screen readers.
#include "platform/toolkit_image_p.h"

#include <QWidget>

#include "platform/afxresource.h"

QImage AfxImageView(const CPixelImage& image) {
    return QImage(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height,
                  QImage::Format_ARGB32);
}

void AfxNameFromImage(QWidget* control, const char* imageName) {
    const CString words = AfxDescribeImage(imageName);
    const QString name = QString::fromLatin1(words.data(), static_cast<qsizetype>(words.size()));
    // The toolkit tells screen readers of every new name, even the same one: only a change is.
    if (control->accessibleName() != name)
        control->setAccessibleName(name);
}
