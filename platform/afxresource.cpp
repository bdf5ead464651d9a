// How the platform finds the program's resources: strings, bitmaps, icons and dialog templates.
#include "platform/afxresource.h"

namespace {
// Every hook starts null, so lookups made before AfxSetResources give empty strings instead of
// calling through null pointers.
AFX_RESOURCES g_resources{nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr};
}

// Copies the whole set, so a later call replaces every hook the earlier one gave.
void AfxSetResources(const AFX_RESOURCES& resources) { g_resources = resources; }
const AFX_RESOURCES& AfxGetResources() { return g_resources; }

CString LoadString(UINT id) {
    // A missing hook and a null answer both end as an empty string.
    const char* text = g_resources.findString != nullptr ? g_resources.findString(id) : nullptr;
    return text != nullptr ? CString(text) : CString();
}

CString AfxDescribeImage(const char* name) {
    // A null name never reaches the hook; it gives an empty string, like a picture without words.
    const char* text = g_resources.describeImage != nullptr && name != nullptr
                           ? g_resources.describeImage(name)
                           : nullptr;
    return text != nullptr ? CString(text) : CString();
}

CString AfxDescribeText(const char* text) {
    if (text == nullptr)
        return CString();
    // Falls back to the text itself, so "?" stays "?" when describeText is unset or answers null.
    const char* words = g_resources.describeText != nullptr ? g_resources.describeText(text) : nullptr;
    return CString(words != nullptr ? words : text);
}
