// Test entry point for window tests: one toolkit application on the offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/testing.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    AfxInitFramework();
    return RUN_ALL_TESTS();
}
