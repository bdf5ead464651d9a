// Set-up and helpers for the main-window tests: own game folder, fake clock, real clicks.
#pragma once

#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/keypad_app.h"
#include "tests/harness/modal_script.h"
#include "window/keypad_dlg.h"

// The clock every test runs on: UTC, and a time the test sets.
void SetNow(int64_t t);
int64_t Now();
// Seconds of a time of day on one fixed day (1 March 2024, UTC).
int32_t At(int hours, int minutes, int seconds);

// What the window shows, read through its controls.
CString TextOf(const CKeypadDlg& dlg, int id);
QWidget* KeyOf(const CKeypadDlg& dlg, int k);
std::vector<CString> Labels(const CKeypadDlg& dlg);   // the ten letter labels
std::vector<CString> KeyTexts(const CKeypadDlg& dlg); // the ten face-set names
bool Enabled(const CKeypadDlg& dlg, int id);
// "played won percent", as the scoreboard reads.
std::string Scoreboard(const CKeypadDlg& dlg);

// Playing through the window with real mouse clicks.
void Press(const CKeypadDlg& dlg, int id);
void ClickKey(const CKeypadDlg& dlg, int k, int times = 1);
// Clicks key k until its label shows the letter; fails the test if it never does.
void StepKeyTo(const CKeypadDlg& dlg, int k, char letter);
void Spell(const CKeypadDlg& dlg, const CString& word);
// Seeds the store's generator so that the next draw gives this word.
void SeedToDraw(CKeypadDlg& dlg, const CString& word);
// Keys, texts and enabling of the whole window, to see that something left it untouched.
std::vector<std::string> Snapshot(CKeypadDlg& dlg);

// The question Exit asks when words were added.
extern const char* const kSaveQuestion;
// Plays one game in which BACDEF, on the keys of ABCDEF, is accepted as a new word.
void AddBacdef(CKeypadDlg& dlg);
// The window's run is over: it has no toolkit window, or no longer shows it.
bool Closed(const CWnd& window);

// Hands every newly opened modal window of the toolkit (a real message box, a dialog) to the
// handler, from a fresh timer each time, so a handler may itself wait in a nested box.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget*)> onModal);
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    int seen() const { return m_count; }

private:
    std::function<void(QWidget*)> m_onModal;
    QTimer m_poll;
    std::vector<QPointer<QWidget>> m_seen;
    int m_count = 0;
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    std::string Folder() const;
    void WriteDictionary(const std::string& bytes);
    std::string ReadDictionary() const;
    bool FolderHas(const char* name) const;
    // Real toolkit boxes from now on, instead of the recorder.
    void UseRealBoxes() { boxes.reset(); }

    // Comes first: the window object reads the clock when it is built.
    struct Environment {
        Environment();
        ~Environment();
        QTemporaryDir dir;
    } env;
    CKeypadApp app;
    CKeypadDlg dlg;
    std::unique_ptr<BoxRecorder> boxes = std::make_unique<BoxRecorder>();
};
