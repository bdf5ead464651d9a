// The program's pictures as the toolkit takes them, and their words for screen readers.
#pragma once

#include <QImage>

struct CPixelImage;
class QWidget;

// A view of the picture's pixels, valid while the picture lives; copy it to keep it.
QImage AfxImageView(const CPixelImage& image);
// Names a control for screen readers by the words the resources give for the picture it shows.
void AfxNameFromImage(QWidget* control, const char* imageName);
