// Inside the platform: the program's resources as the toolkit takes them, and their words.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "platform/afxwin.h"

// The program's text (Latin-1, as its resources are written) for the toolkit.
inline QString AfxLatin1(const CString& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The resources the program registered.
const AFX_RESOURCES& AfxGetResources();
// The words for the picture with this name, or an empty string.
CString AfxDescribeImage(const char* name);
// A label's text as screen readers should say it: the resources' words for it, or the text.
CString AfxDescribeText(const char* text);

// A view of the picture's pixels, valid while the picture lives; copy it to keep it.
QImage AfxImageView(const CPixelImage& image);
// Names a control for screen readers by the words the resources give for the picture it shows.
void AfxNameFromImage(QWidget* control, const char* imageName);

// The picture grown to round(size x ratio) device pixels by repeating pixels, never blending
// them, as a pixmap of that device pixel ratio. At 2x and 3x every pixel becomes a uniform block.
QPixmap AfxEnlargedPixmap(const QImage& image, qreal ratio);

// The icon control (SS_ICON): shows its picture enlarged by whole pixels at its screen's scale.
// It stays a label with a pixmap, which is what screen readers know as a picture.
class IconLabel : public QLabel {
public:
    IconLabel(const QImage& image, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QPixmap m_enlarged; // for the scale it was last painted at
};
