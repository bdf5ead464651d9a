// What the help server needs of the window that shows the help.
#pragma once

#include <optional>

#include <QString>

#include "helpviewer/placement.h"

class HelpDisplay {
public:
    virtual ~HelpDisplay() = default;
    // Shows the help file from its contents (its top) and brings the window forward; beside the
    // owner's window when the request told where that is.
    virtual bool ShowContents(const QString& path, const std::optional<OwnerPlace>& owner,
                              QString& error) = 0;
    bool ShowContents(const QString& path, QString& error) {
        return ShowContents(path, std::nullopt, error);
    }
    // The file last asked for, or empty.
    virtual QString CurrentFile() const = 0;
    virtual bool IsShown() const = 0;
};
