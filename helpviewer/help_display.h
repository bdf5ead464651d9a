// What the help server needs of the window that shows the help.
#pragma once

#include <QString>

class HelpDisplay {
public:
    virtual ~HelpDisplay() = default;
    // Shows the help file from its contents (its top) and brings the window forward.
    virtual bool ShowContents(const QString& path, QString& error) = 0;
    // The file last asked for, or empty.
    virtual QString CurrentFile() const = 0;
    virtual bool IsShown() const = 0;
};
