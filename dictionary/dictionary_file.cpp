// TEMPORARY stand-in until the real file code lands.
#include "app/shell_services.h"
#include "dictionary/word_dictionary.h"
#include "platform/afxapp.h"
#include "platform/afxmsgbox.h"
#include "platform/afxresource.h"
#include "platform/afxwnd.h"

void CWordDictionary::Load() {
    const CString path = GetAppDirectory() + LoadString(100);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        CString text;
        FormatString(text, LoadString(101).c_str(), path.c_str());
        ShowFatalError(text);
    }
    char buf[1024];
    while (std::fgets(buf, sizeof buf, f)) {
        CString w(buf);
        while (!w.empty() && (w.back() == '\n' || w.back() == '\r'))
            w.pop_back();
        if (w.empty())
            break;
        AddWord(w);
    }
    std::fclose(f);
    m_modified = FALSE;
    if (m_count == 0)
        ShowFatalError(LoadString(104));
}

void CWordDictionary::Save() {
    if (!m_modified)
        return;
    m_modified = FALSE;
    if (::MessageBox(GetActiveWindow(), LoadString(112), LoadString(114), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const CString path = GetAppDirectory() + LoadString(100);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    for (const auto& b : m_buckets)
        for (const auto& w : b)
            std::fprintf(f, "%s\r\n", w.c_str());
    std::fclose(f);
}

void CWordDictionary::ShowFatalError(const CString& text) {
    ::MessageBox(GetActiveWindow(), text, LoadString(103), MB_OK | MB_ICONEXCLAMATION);
    AbortToStartup();
}
