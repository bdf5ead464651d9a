// Which files the help viewer agrees to show, and reading them.
#pragma once

#include <QByteArray>
#include <QString>

// Largest help file the viewer reads.
constexpr qint64 kMaxHelpFileBytes = 4 * 1024 * 1024;

// Reads a help file: an absolute path to a readable regular file whose name ends in ".hlp" (any
// case). content may be null to only check. False with a short reason otherwise.
bool LoadHelpFile(const QString& path, QByteArray* content, QString& error);
