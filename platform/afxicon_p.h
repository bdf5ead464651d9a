// Icons enlarged by whole pixels, so that on a scaled screen they stay as sharp as the keys.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>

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
