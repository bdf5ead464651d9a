// The help viewer's log: one line on standard error for each thing it refused or could not do.
#pragma once

#include <cstdio>

#include <QString>

inline void HelpLog(const QString& text) {
    std::fprintf(stderr, "zintok-help: %s\n", text.toLocal8Bit().constData());
}
