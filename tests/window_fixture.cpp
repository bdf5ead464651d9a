// Set-up and helpers for the main-window tests: own game folder, fake clock, real clicks.
#include "tests/window_fixture.h"

#include <QApplication>
#include <QFile>
#include <cstdlib>
#include <ctime>

#include "dictionary/key_letters.h"
#include "platform/testing.h"
#include "resources/program_resources.h"

namespace {
// Current value of the fake clock; once Environment installs FakeTime as the framework's time
// source, anything the program reads through AfxTime is whatever the test last passed to SetNow.
int64_t g_now = 0;
time_t FakeTime() {
    return static_cast<time_t>(g_now);
}
constexpr int32_t kFirstOfMarch2024 = 1709251200;
} // namespace

void SetNow(int64_t t) {
    g_now = t;
}
int64_t Now() {
    return g_now;
}
// Seconds added to the fixed day's start, e.g. At(13, 5, 9) = base + 13*3600 + 5*60 + 9 = base +
// 47109, the time every test starts from.
int32_t At(int hours, int minutes, int seconds) {
    return kFirstOfMarch2024 + hours * 3600 + minutes * 60 + seconds;
}

// An id with no control gives an empty string rather than a crash.
CString TextOf(const CKeypadDlg& dlg, int id) {
    CString text;
    if (CWnd* control = dlg.GetDlgItem(id))
        control->GetWindowText(text);
    return text;
}

QWidget* KeyOf(const CKeypadDlg& dlg, int k) {
    return ControlOf(dlg, IDC_KEY1 + k);
}

// Entry k is the label under key k; keys hidden by OnNewGame have empty labels, so a six-letter
// game gives six letters and four empty strings.
std::vector<CString> Labels(const CKeypadDlg& dlg) {
    std::vector<CString> labels;
    for (int k = 0; k < KEY_COUNT; ++k)
        labels.push_back(TextOf(dlg, IDC_LETTER1 + k));
    return labels;
}

std::vector<CString> KeyTexts(const CKeypadDlg& dlg) {
    std::vector<CString> texts;
    for (int k = 0; k < KEY_COUNT; ++k)
        texts.push_back(TextOf(dlg, IDC_KEY1 + k));
    return texts;
}

bool Enabled(const CKeypadDlg& dlg, int id) {
    return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE;
}

std::string Scoreboard(const CKeypadDlg& dlg) {
    return TextOf(dlg, IDC_PLAYED) + " " + TextOf(dlg, IDC_WON) + " " + TextOf(dlg, IDC_PERCENT);
}

void Press(const CKeypadDlg& dlg, int id) {
    ClickOn(ControlOf(dlg, id));
}

void ClickKey(const CKeypadDlg& dlg, int k, int times) {
    for (int i = 0; i < times; ++i)
        ClickOn(KeyOf(dlg, k));
}

// The label is checked before each of the up to four clicks, so the wanted letter must show within
// three clicks of the current label. A label of "?" goes to the group's first letter on the first
// click.
void StepKeyTo(const CKeypadDlg& dlg, int k, char letter) {
    for (int i = 0; i < 4; ++i) {
        if (TextOf(dlg, IDC_LETTER1 + k) == CString(1, letter))
            return;
        ClickOn(KeyOf(dlg, k));
    }
    ADD_FAILURE() << "key " << k << " never showed " << letter << ", it shows "
                  << TextOf(dlg, IDC_LETTER1 + k);
}

// Letter k goes to key k, so a game with at least the word's length of shown keys must be running.
void Spell(const CKeypadDlg& dlg, const CString& word) {
    for (size_t k = 0; k < word.size(); ++k)
        StepKeyTo(dlg, static_cast<int>(k), word[k]);
}

const char* const kSaveQuestion = "New words were added to the dictionary.  Save them?";

// Drawing ABCDEF gives the keys ABCDEF's face sets, and spelling BACDEF on them needs A and B to
// share a key group. The default store lacks BACDEF, so Enter leads to the Yes/No question if the
// word passes the word rule.
void AddBacdef(CKeypadDlg& dlg) {
    SeedToDraw(dlg, "ABCDEF");
    Press(dlg, IDC_NEWGAME);
    Spell(dlg, "BACDEF");
    Press(dlg, IDC_ENTER);
}

bool Closed(const CWnd& window) {
    return AfxWidgetOf(&window) == nullptr || !AfxWidgetOf(&window)->isVisible();
}

// ASSERT_TRUE and FAIL return from this void helper, so the test goes on unseeded after a failure.
void SeedToDraw(CKeypadDlg& dlg, const CString& word) {
    const CWordDictionary& store = dlg.GetDictionary();
    ASSERT_TRUE(store.ContainsWord(word)) << word << " is not in the store";
    // The store's own draw, tried seed by seed.
    for (uint32_t seed = 0; seed < 65536; ++seed) {
        CWordDictionary::srand(static_cast<uint16_t>(seed));
        CString drawn;
        store.PickRandomWord(drawn);
        if (drawn == word) {
            // The trial draw used up the generator's state, so the same seed is set again and the
            // next PickRandomWord, made by New Game, repeats the draw.
            CWordDictionary::srand(static_cast<uint16_t>(seed));
            return;
        }
    }
    FAIL() << "no seed draws " << word;
}

// Two snapshots taken around an action compare equal only if no key, button, counter, secret word
// or store state changed.
std::vector<std::string> Snapshot(CKeypadDlg& dlg) {
    std::vector<std::string> s;
    for (int k = 0; k < KEY_COUNT; ++k) {
        s.push_back("key " + std::to_string(k) + " " + TextOf(dlg, IDC_KEY1 + k) +
                    (Enabled(dlg, IDC_KEY1 + k) ? " on" : " off") +
                    (KeyOf(dlg, k)->isVisibleTo(WidgetOf(&dlg)) ? " shown" : " hidden") +
                    " label " + TextOf(dlg, IDC_LETTER1 + k));
    }
    for (const int id : {IDC_ENTER, IDC_NEWGAME, IDC_GIVEUP, IDC_HELP, IDC_ABOUT, IDOK})
        s.push_back("button " + std::to_string(id) + (Enabled(dlg, id) ? " on" : " off"));
    s.push_back("scoreboard " + Scoreboard(dlg) + " counters " +
                std::to_string(dlg.GetGamesPlayed()) + " " + std::to_string(dlg.GetGamesWon()));
    s.push_back("secret " + dlg.GetSecretWord());
    s.push_back("store " + std::to_string(dlg.GetDictionary().GetCount()) +
                (dlg.GetDictionary().IsModified() ? " modified" : " unchanged"));
    return s;
}

// ---- ModalWatcher -------------------------------------------------------------------------

ModalWatcher::ModalWatcher(std::function<void(QWidget*)> onModal) : m_onModal(std::move(onModal)) {
    // What is modal already (the main window in its own run) is not news.
    m_seen.emplace_back(QApplication::activeModalWidget());
    // Polls every 10 ms for a visible modal widget not yet seen. Since m_seen holds QPointers,
    // entries of destroyed boxes turn null, so a new box at a reused address still counts as new.
    QObject::connect(&m_poll, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        for (const QPointer<QWidget>& w : m_seen) {
            if (w == modal)
                return;
        }
        m_seen.emplace_back(modal);
        ++m_count;
        QPointer<QWidget> guard(modal);
        // The handler runs from its own zero-delay timer, outside this poll's slot, so while it
        // waits in a nested box the poll keeps firing and finds that box too. The context object
        // drops the call if the box is destroyed first, and the guard checks again.
        QTimer::singleShot(0, modal, [this, guard] {
            if (!guard.isNull())
                m_onModal(guard.data());
        });
    });
    m_poll.start(10);
}

ModalWatcher::~ModalWatcher() {
    m_poll.stop();
}

// ---- WindowTest ---------------------------------------------------------------------------

WindowTest::Environment::Environment() {
    // Fixed UTC so local-time conversions give the same result on any machine.
    setenv("TZ", "UTC0", 1);
    tzset();
    RegisterProgramResources();
    AfxSetTimeSource(&FakeTime);
    SetNow(At(13, 5, 9));
    // Paths derived from the program's own location fall in the temporary folder, where
    // WriteDictionary puts the word file.
    AfxSetModuleFileNameForTesting((dir.path() + QStringLiteral("/zintok")).toStdString());
}

// Restores the real clock and module name so the next test starts clean.
WindowTest::Environment::~Environment() {
    AfxSetTimeSource(nullptr);
    AfxSetModuleFileNameForTesting(CString());
}

WindowTest::WindowTest() {
    // What the framework's start-up gives the application object in the real program.
    app.m_pszAppName = LoadString(AFX_IDS_APP_TITLE);
    app.m_pszHelpFilePath = AfxHelpPathFor(AfxGetModuleFileName());
    app.m_pMainWnd = &dlg;
    // The application object seeds from the tick count; tests want known draws.
    CWordDictionary::srand(1);
    // Written before the window runs; the word file is only read when the posted load command
    // arrives, so a test may overwrite it first.
    WriteDictionary("KEYPAD\r\nBUTTON\r\nABCDEF\r\n");
}

WindowTest::~WindowTest() {
    // Members are destroyed after this body runs, dlg before app, so the application object must
    // not keep pointing at the window.
    app.m_pMainWnd = nullptr;
}

std::string WindowTest::Folder() const {
    return env.dir.path().toStdString();
}

// Truncate replaces the whole file and the bytes go in as given, line endings included. A failed
// open returns from the helper through ASSERT_TRUE.
void WindowTest::WriteDictionary(const std::string& bytes) {
    QFile f(env.dir.filePath(QStringLiteral("qorvex.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string WindowTest::ReadDictionary() const {
    QFile f(env.dir.filePath(QStringLiteral("qorvex.dat")));
    if (!f.open(QIODevice::ReadOnly))
        return "(missing)";
    return f.readAll().toStdString();
}

bool WindowTest::FolderHas(const char* name) const {
    return QFile::exists(env.dir.filePath(QString::fromLatin1(name)));
}
