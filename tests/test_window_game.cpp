// The main window as first shown, and the game played through it by real clicks.
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <set>

#include "resources/key_faces.h"
#include "tests/window_fixture.h"

namespace {
// Notes what the store held when initialisation returned, to show the load comes later.
class RecordingDlg : public CKeypadDlg {
public:
    // Reads the store's count right after the base initialisation returns. The test expects 0 here
    // and 3 later.
    BOOL OnInitDialog() override {
        const BOOL result = CKeypadDlg::OnInitDialog();
        wordsWhenInitReturned = GetDictionary().GetCount();
        return result;
    }
    // Stays -1 until OnInitDialog runs, so -1 shows the override was never called.
    int32_t wordsWhenInitReturned = -1;
};

// Pixels of the key that differ from the named face.
int WrongPixels(QWidget* key, const char* face) {
    // Returns -1 when no face of that name exists, so a missing face can never pass as zero wrong
    // pixels.
    CPixelImage expected;
    if (!FindKeyFace(face, expected))
        return -1;
    // grab renders the key as it paints now, so the comparison tests the painted face rather than
    // a stored image.
    const QImage shot = key->grab().toImage();
    // A size mismatch counts every expected pixel as wrong. The result is then non-zero even where
    // the overlapping area would match.
    if (shot.width() != expected.width || shot.height() != expected.height)
        return expected.width * expected.height;
    int wrong = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            wrong += (shot.pixel(x, y) | 0xFF000000u) != expected.At(x, y);
    return wrong;
}

// Makes n copies of the text, for the expected entries of keys beyond the word, such as 10 - 6 = 4
// empty labels for BUTTON.
std::vector<CString> Repeat(const char* text, size_t n) {
    return std::vector<CString>(n, text);
}

// a is taken by value, so the caller's vector is untouched, and the result is a followed by b.
std::vector<CString> Concat(std::vector<CString> a, const std::vector<CString>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Gives one single-character string per character of the word, in order, to compare with per-key
// label texts.
std::vector<CString> LettersOf(const CString& word) {
    std::vector<CString> letters;
    for (const char c : word)
        letters.emplace_back(1, c);
    return letters;
}

// True only when all KEY_COUNT keys match, hidden ones included, so a stray enabled key beyond the
// word makes it false.
bool KeysEnabled(const CKeypadDlg& dlg, bool enabled) {
    for (int k = 0; k < KEY_COUNT; ++k) {
        if (Enabled(dlg, IDC_KEY1 + k) != enabled)
            return false;
    }
    return true;
}

// Playing: New Game off, Give Up, Enter and every key on. Game over is the opposite.
bool Playing(const CKeypadDlg& dlg) {
    return !Enabled(dlg, IDC_NEWGAME) && Enabled(dlg, IDC_GIVEUP) && Enabled(dlg, IDC_ENTER) &&
           KeysEnabled(dlg, true);
}
// GameOver is not simply the negation of Playing. A mixed state, for example keys on with Enter
// off, satisfies neither.
bool GameOver(const CKeypadDlg& dlg) {
    return Enabled(dlg, IDC_NEWGAME) && !Enabled(dlg, IDC_GIVEUP) && !Enabled(dlg, IDC_ENTER) &&
           KeysEnabled(dlg, false);
}

// Spells the secret as read from the window, so it wins whichever word the draw picked.
void WinGame(CKeypadDlg& dlg) {
    Press(dlg, IDC_NEWGAME);
    Spell(dlg, dlg.GetSecretWord());
    Press(dlg, IDC_ENTER);
}

// Gives up without touching a key, which counts as played but not won.
void LoseGame(CKeypadDlg& dlg) {
    Press(dlg, IDC_NEWGAME);
    Press(dlg, IDC_GIVEUP);
}
} // namespace

// RecordingDlg replaces the fixture's window so that the store count can be seen at the moment
// initialisation returns.
TEST_F(WindowTest, FirstShownWindowIsBlankAndLoadsItsWordsAfterInitialisation) {
    RecordingDlg window;
    app.m_pMainWnd = &window;
    EXPECT_EQ(RunModal(window, [&] {
        for (int k = 0; k < KEY_COUNT; ++k) {
            EXPECT_TRUE(KeyOf(window, k)->isVisible()) << k;
            EXPECT_FALSE(Enabled(window, IDC_KEY1 + k)) << k;
        }
        // Before any game every key reports IDB_1 yet paints the blank IDB_0X face. The reported
        // set and the painted face are therefore checked separately.
        EXPECT_EQ(KeyTexts(window), Repeat("IDB_1", 10));
        EXPECT_EQ(Labels(window), Repeat("", 10));
        EXPECT_EQ(WrongPixels(KeyOf(window, 0), "IDB_0X"), 0) << "the blank face";
        EXPECT_EQ(WrongPixels(KeyOf(window, 9), "IDB_0X"), 0) << "the blank face";
        // Played, won and percent are all zero before the first game.
        EXPECT_EQ(Scoreboard(window), "0 0 0");
        EXPECT_EQ(TextOf(window, IDC_CURRENT), "");
        EXPECT_EQ(TextOf(window, IDC_ELAPSED), "");
        EXPECT_TRUE(ControlOf(window, IDC_NEWGAME)->hasFocus());
        EXPECT_FALSE(Enabled(window, IDC_ENTER));
        EXPECT_FALSE(Enabled(window, IDC_GIVEUP));
        EXPECT_FALSE(WidgetOf(&window)->windowIcon().isNull());

        // 0 here and 3 a line later shows that the words are loaded after OnInitDialog returns.
        EXPECT_EQ(window.wordsWhenInitReturned, 0);
        EXPECT_EQ(window.GetDictionary().GetCount(), 3);
        EXPECT_FALSE(window.GetDictionary().IsModified());
        EXPECT_TRUE(WidgetOf(&window)->isEnabled());

        // The Load button: hidden, disabled, and out of reach of Tab and of its letter.
        QWidget* load = ControlOf(window, IDC_LOAD);
        EXPECT_FALSE(load->isVisible());
        EXPECT_FALSE(Enabled(window, IDC_LOAD));
        std::set<int> reached;
        // Twelve Tabs go round the reachable controls more than once, so any control in the Tab
        // chain would be found. Only the four buttons ever take the focus.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            for (const int id :
                 {IDC_NEWGAME, IDC_HELP, IDC_ABOUT, IDOK, IDC_LOAD, IDC_ENTER, IDC_GIVEUP})
                if (ControlOf(window, id)->hasFocus())
                    reached.insert(id);
        }
        EXPECT_EQ(reached, (std::set<int>{IDC_NEWGAME, IDC_HELP, IDC_ABOUT, IDOK}));
        EXPECT_TRUE(boxes->boxes.empty());
    }), kLeftOpen);
}

// The dictionary holds only the case's word, so New Game must draw it. The cases cover six, eight
// and ten letters, and the last one fills every key.
TEST_F(WindowTest, NewGameShowsOneKeyPerLetterWithTheFacesOfItsGroup) {
    const struct {
        const char* word;
        std::vector<CString> sets;
    } cases[] = {
        {"BUTTON", {"IDB_1", "IDB_7", "IDB_7", "IDB_7", "IDB_5", "IDB_5"}},
        {"KEYBOARD", {"IDB_4", "IDB_2", "IDB_8", "IDB_1", "IDB_5", "IDB_1", "IDB_6", "IDB_2"}},
        {"BACKGROUND",
         {"IDB_1", "IDB_1", "IDB_1", "IDB_4", "IDB_3", "IDB_6", "IDB_5", "IDB_7", "IDB_5",
          "IDB_2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const size_t n = c.sets.size();
        WriteDictionary(std::string(c.word) + "\r\n");
        CKeypadDlg window;
        app.m_pMainWnd = &window;
        EXPECT_EQ(RunModal(window, [&] {
            Press(window, IDC_NEWGAME);
            EXPECT_EQ(window.GetSecretWord(), c.word);
            EXPECT_TRUE(Playing(window));
            // n question marks, then empty labels for the 10 - n unused keys; BUTTON, for example,
            // gives 6 and 4.
            EXPECT_EQ(Labels(window), Concat(Repeat("?", n), Repeat("", 10 - n)));
            EXPECT_EQ(KeyTexts(window), Concat(c.sets, Repeat("IDB_1", 10 - n)));
            // Only the first n keys are visible; the others stay hidden.
            for (int k = 0; k < KEY_COUNT; ++k)
                EXPECT_EQ(KeyOf(window, k)->isVisible(), k < static_cast<int>(n)) << k;
            // Every shown key paints the up face of its own set (none has the focus yet).
            for (size_t k = 0; k < n; ++k)
                EXPECT_EQ(
                    WrongPixels(KeyOf(window, static_cast<int>(k)), (c.sets[k] + "U").c_str()), 0)
                    << k;
        }), kLeftOpen);
    }
}

// Each key's letters run in a cycle of three and wrap on the fourth click: key 0 goes A, B, C, A,
// and key 4 goes M, N, O, M. A double click must step twice.
TEST_F(WindowTest, ClicksStepThroughTheKeysLettersAndADoubleClickStepsTwice) {
    EXPECT_EQ(RunModal(dlg, [&] {
        SeedToDraw(dlg, "BUTTON");
        Press(dlg, IDC_NEWGAME);
        const struct {
            int key;
            const char* letters; // after each of four clicks
        } cases[] = {{0, "ABCA"}, {1, "TUVT"}, {4, "MNOM"}};
        for (const auto& c : cases) {
            for (int i = 0; i < 4; ++i) {
                ClickKey(dlg, c.key);
                EXPECT_EQ(TextOf(dlg, IDC_LETTER1 + c.key), CString(1, c.letters[i]))
                    << "key " << c.key << " click " << i;
            }
        }
        // Key 2 starts at ?. The first double click steps to T and then U. The second steps to V
        // and then wraps to T.
        DoubleClickOn(KeyOf(dlg, 2));
        EXPECT_EQ(TextOf(dlg, IDC_LETTER1 + 2), "U");
        DoubleClickOn(KeyOf(dlg, 2));
        EXPECT_EQ(TextOf(dlg, IDC_LETTER1 + 2), "T");
        EXPECT_EQ(TextOf(dlg, IDC_LETTER1 + 3), "?") << "a click reaches only its own key";
    }), kLeftOpen);
}

// With the focus on Give Up, click and double-click notifications for every key are sent straight
// to the window. They must leave the whole snapshot unchanged.
TEST_F(WindowTest, KeyNotificationWithNoKeyFocusedChangesNothing) {
    EXPECT_EQ(RunModal(dlg, [&] {
        Press(dlg, IDC_NEWGAME);
        ClickKey(dlg, 0);
        Press(dlg, IDC_GIVEUP); // ends the game
        Press(dlg, IDC_NEWGAME);
        ControlOf(dlg, IDC_GIVEUP)->setFocus(); // the focus off the keys
        ASSERT_EQ(QApplication::focusWidget(), ControlOf(dlg, IDC_GIVEUP));
        const std::vector<std::string> before = Snapshot(dlg);
        for (int k = 0; k < KEY_COUNT; ++k) {
            // SendMessage is synchronous, so any effect has already happened before the final
            // snapshot is taken.
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDC_KEY1 + k), BN_CLICKED));
            dlg.SendMessage(WM_COMMAND,
                            MAKEWPARAM(static_cast<WORD>(IDC_KEY1 + k), BN_DOUBLECLICKED));
        }
        EXPECT_EQ(Snapshot(dlg), before);
    }), kLeftOpen);
}

// A key typed as the player types it: to the control with the focus, or to the window.
void Type(const CKeypadDlg& window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // focusWidget is null when no widget of the application has the focus. In that case the key
    // goes to the window itself.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : WidgetOf(&window), key, mods);
}

TEST_F(WindowTest, TheKeyboardAloneReachesEveryKeyInPlayAndWins) {
    EXPECT_EQ(RunModal(dlg, [&] {
        SeedToDraw(dlg, "BUTTON");
        // Alt+N starts the game by its mnemonic rather than by a click.
        Type(dlg, Qt::Key_N, Qt::AltModifier);
        ASSERT_TRUE(Playing(dlg));
        // New Game, disabled, hands the focus on to the first key: play starts there at once.
        EXPECT_TRUE(KeyOf(dlg, 0)->hasFocus());
        // The keys, Enter and the buttons form one group; New Game (off), the hidden Load
        // button and the keys beyond the word are passed over, and Exit wraps to the first key.
        const std::vector<int> ring = {IDC_KEY1 + 1, IDC_KEY1 + 2, IDC_KEY1 + 3, IDC_KEY1 + 4,
                                       IDC_KEY1 + 5, IDC_ENTER, IDC_GIVEUP, IDC_HELP, IDC_ABOUT,
                                       IDOK, IDC_KEY1};
        // Each Right press must move the focus exactly one control along the ring. The last entry
        // shows the wrap from Exit back to the first key.
        for (const int id : ring) {
            Type(dlg, Qt::Key_Right);
            EXPECT_TRUE(ControlOf(dlg, id)->hasFocus()) << id;
        }
        // Left from the first key goes back to Exit. The following Right returns to the first key
        // to begin spelling.
        Type(dlg, Qt::Key_Left);
        EXPECT_TRUE(ControlOf(dlg, IDOK)->hasFocus());
        Type(dlg, Qt::Key_Right);

        // Space steps the focused key's letter, one letter a press; Return then tries the word.
        const CString word = "BUTTON";
        for (size_t k = 0; k < word.size(); ++k) {
            ASSERT_TRUE(KeyOf(dlg, static_cast<int>(k))->hasFocus()) << k;
            // At most four Spaces per key, since the letters cycle in three. The loop stops as
            // soon as the label shows the wanted letter.
            for (int i = 0; i < 4 && TextOf(dlg, IDC_LETTER1 + static_cast<int>(k)) != CString(1, word[k]); ++i)
                Type(dlg, Qt::Key_Space);
            EXPECT_EQ(TextOf(dlg, IDC_LETTER1 + static_cast<int>(k)), CString(1, word[k]));
            Type(dlg, Qt::Key_Right);
        }
        // Return on the last key tries the word and wins: one game played, one won, 100 percent.
        Type(dlg, Qt::Key_Return);
        EXPECT_TRUE(GameOver(dlg));
        EXPECT_EQ(Scoreboard(dlg), "1 1 100");
    }), kLeftOpen);
}

// Where the keyboard is after New Game and after each box, as a keyboard player meets it with
// real boxes: where the player was, or else the first control they can use; never a disabled one.
TEST_F(WindowTest, AfterNewGameAndEveryBoxTheFocusIsWhereThePlayerWasOrOnTheFirstUsableControl) {
    UseRealBoxes();
    EXPECT_EQ(RunModal(dlg, [&] {
        int questions = 0;
        // The watcher answers every box as it opens. Non-message-box modals are ignored.
        ModalWatcher watcher([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr)
                return;
            // No to the first question, Return (OK, or Yes) to every other box.
            if (box->text().contains(QStringLiteral("Is it really a word?")) && questions++ == 0)
                box->button(QMessageBox::No)->click();
            else
                QTest::keyClick(box, Qt::Key_Return);
        });
        auto focusIs = [&](QWidget* expected, const char* when) {
            // Asks the window for its focus child, which Qt keeps even while the window itself is
            // inactive.
            QWidget* focus = WidgetOf(&dlg)->focusWidget();
            EXPECT_EQ(focus, expected) << when;
            EXPECT_TRUE(focus != nullptr && focus->isEnabled()) << when;
        };
        SeedToDraw(dlg, "KEYPAD");
        Type(dlg, Qt::Key_N, Qt::AltModifier);
        focusIs(KeyOf(dlg, 0), "after New Game: the first key");
        Type(dlg, Qt::Key_Right);
        Type(dlg, Qt::Key_Right);
        // With every label still ?, Enter raises the invalid-word box, and the focus must come
        // back to key 2.
        Type(dlg, Qt::Key_Return); // "??????" is no word
        focusIs(KeyOf(dlg, 2), "after the invalid-word box: the key the player was on");
        Spell(dlg, "JEWPAD"); // ends on the last key
        Type(dlg, Qt::Key_Return);
        focusIs(KeyOf(dlg, 5), "after No to the new-word question: the key the player was on");
        Type(dlg, Qt::Key_Return); // Yes, then the solved box
        // Four boxes so far: the invalid word, the question answered No, the question answered by
        // Return, and the solved box.
        EXPECT_EQ(watcher.seen(), 4);
        focusIs(ControlOf(dlg, IDC_NEWGAME), "after the win: New Game, the keys being off");
        SeedToDraw(dlg, "KEYPAD");
        Type(dlg, Qt::Key_N, Qt::AltModifier);
        focusIs(KeyOf(dlg, 0), "after the second New Game");
        // Alt+G gives up, and its box is the fifth the watcher sees.
        Type(dlg, Qt::Key_G, Qt::AltModifier);
        focusIs(ControlOf(dlg, IDC_NEWGAME), "after Give Up's box");
        EXPECT_EQ(watcher.seen(), 5);
    }), kLeftOpen);
}

TEST_F(WindowTest, GuessWithAQuestionMarkIsRejectedAndPlayGoesOn) {
    EXPECT_EQ(RunModal(dlg, [&] {
        SeedToDraw(dlg, "BUTTON");
        Press(dlg, IDC_NEWGAME);
        bool playingWhileShown = false;
        // onShow runs as each box appears, and each call overwrites the flag, so it holds the
        // value from the last box.
        boxes->onShow = [&](const MessageBoxRequest&) { playingWhileShown = Playing(dlg); };

        // The first guess is all question marks. The second comes from Return on key 1 after B and
        // U are set.
        Press(dlg, IDC_ENTER);
        StepKeyTo(dlg, 0, 'B');
        StepKeyTo(dlg, 1, 'U');
        QTest::keyClick(KeyOf(dlg, 1), Qt::Key_Return); // Return on a key presses Enter
        ASSERT_EQ(boxes->boxes.size(), 2u);
        const CString texts[] = {"\"??????\" is an invalid word.",
                                 "\"BU????\" is an invalid word."};
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(boxes->boxes[i].text, texts[i]);
            EXPECT_EQ(boxes->boxes[i].caption, "Zintok - Error");
            EXPECT_EQ(boxes->boxes[i].flags, MB_OK);
            EXPECT_EQ(boxes->boxes[i].owner, &dlg) << "the active window";
        }
        EXPECT_TRUE(playingWhileShown);
        EXPECT_TRUE(Playing(dlg));
        // B and U stay in place, so a rejected guess clears nothing.
        EXPECT_EQ(Labels(dlg), Concat({"B", "U", "?", "?", "?", "?"}, Repeat("", 4)));
        // Rejected guesses count as no game played.
        EXPECT_EQ(Scoreboard(dlg), "0 0 0");

        // The game goes on to a win.
        Spell(dlg, "BUTTON");
        Press(dlg, IDC_ENTER);
        EXPECT_EQ(boxes->boxes.back().text, "Congratulations!  You solved the puzzle!");
        EXPECT_EQ(Scoreboard(dlg), "1 1 100");
    }), kLeftOpen);
}

TEST_F(WindowTest, AnotherDictionaryWordOnTheSameKeysWinsWithoutRevealingTheSecret) {
    WriteDictionary("KEYPAD\r\nJEWPAD\r\n");
    EXPECT_EQ(RunModal(dlg, [&] {
        SeedToDraw(dlg, "KEYPAD");
        Press(dlg, IDC_NEWGAME);
        Spell(dlg, "JEWPAD");
        std::string scoreWhileShown;
        int countersWhileShown = -1;
        bool gameOverWhileShown = false;
        // Captures the state while the solved box is up. The score and counters have not moved
        // yet, but the keys are already off.
        boxes->onShow = [&](const MessageBoxRequest&) {
            scoreWhileShown = Scoreboard(dlg);
            countersWhileShown = dlg.GetGamesPlayed() + dlg.GetGamesWon();
            gameOverWhileShown = GameOver(dlg);
        };
        Press(dlg, IDC_ENTER);

        ASSERT_EQ(boxes->boxes.size(), 1u);
        const MessageBoxRequest& solved = boxes->boxes[0];
        EXPECT_EQ(solved.text, "Congratulations!  You solved the puzzle!");
        EXPECT_EQ(solved.caption, "Zintok");
        EXPECT_EQ(solved.flags, MB_OK);
        EXPECT_EQ(solved.owner, &dlg);
        EXPECT_EQ(scoreWhileShown, "0 0 0");
        // Played plus won is 0, so neither counter has moved before the box.
        EXPECT_EQ(countersWhileShown, 0);
        EXPECT_TRUE(gameOverWhileShown) << "enabling changes before the box";

        EXPECT_EQ(Scoreboard(dlg), "1 1 100");
        EXPECT_TRUE(GameOver(dlg));
        // The labels keep the guessed word, so KEYPAD is never written out.
        EXPECT_EQ(Labels(dlg), Concat(LettersOf("JEWPAD"), Repeat("", 4)))
            << "the secret stays hidden";
        EXPECT_EQ(dlg.GetSecretWord(), "KEYPAD");
        // JEWPAD was already in the dictionary, so nothing is added.
        EXPECT_FALSE(dlg.GetDictionary().IsModified());
    }), kLeftOpen);
}

TEST_F(WindowTest, NewWordAnsweredNoGoesBackToPlayAndAsksAgain) {
    WriteDictionary("KEYPAD\r\n");
    EXPECT_EQ(RunModal(dlg, [&] {
        Press(dlg, IDC_NEWGAME);
        Spell(dlg, "JEWPAD");
        // Two No answers are queued, one for the question from Enter and one for the question from
        // Return.
        boxes->answers = {IDNO, IDNO};
        std::vector<bool> gameOverWhileShown;
        boxes->onShow = [&](const MessageBoxRequest&) {
            // Each question is shown while the window is in the game-over state, and play resumes
            // after No.
            gameOverWhileShown.push_back(GameOver(dlg));
        };
        Press(dlg, IDC_ENTER);
        EXPECT_TRUE(Playing(dlg));
        EXPECT_EQ(Labels(dlg), Concat(LettersOf("JEWPAD"), Repeat("", 4)));
        // Return sent to the window, rather than to a key, must also try the word and raise the
        // question again.
        QTest::keyClick(WidgetOf(&dlg), Qt::Key_Return);

        ASSERT_EQ(boxes->boxes.size(), 2u);
        for (const MessageBoxRequest& box : boxes->boxes) {
            EXPECT_EQ(box.text,
                      "\"JEWPAD\" was not found in the dictionary.  Is it really a word?");
            EXPECT_EQ(box.caption, "Zintok");
            EXPECT_EQ(box.flags, MB_YESNO | MB_ICONQUESTION);
            EXPECT_EQ(box.owner, &dlg);
        }
        EXPECT_EQ(gameOverWhileShown, (std::vector<bool>{true, true}));
        EXPECT_TRUE(Playing(dlg));
        EXPECT_EQ(Scoreboard(dlg), "0 0 0");
        // No counter moves, and the word does not join the store.
        EXPECT_EQ(dlg.GetGamesPlayed(), 0);
        EXPECT_EQ(dlg.GetSecretWord(), "KEYPAD");
        EXPECT_FALSE(dlg.GetDictionary().ContainsWord("JEWPAD"));
        EXPECT_FALSE(dlg.GetDictionary().IsModified());
    }), kLeftOpen);
}

TEST_F(WindowTest, NewWordAnsweredYesWinsJoinsTheStoreAndIsOfferedForSaving) {
    WriteDictionary("KEYPAD\r\n");
    const int result = RunModal(dlg, [&] {
        Press(dlg, IDC_NEWGAME);
        Spell(dlg, "JEWPAD");
        std::vector<std::string> scoreWhileShown;
        // Both the question and the solved box see the score unchanged. It moves only after the
        // solved box closes.
        boxes->onShow = [&](const MessageBoxRequest&) {
            scoreWhileShown.push_back(Scoreboard(dlg));
        };
        Press(dlg, IDC_ENTER);

        ASSERT_EQ(boxes->boxes.size(), 2u);
        EXPECT_EQ(boxes->boxes[0].text,
                  "\"JEWPAD\" was not found in the dictionary.  Is it really a word?");
        EXPECT_EQ(boxes->boxes[1].text, "Congratulations!  You solved the puzzle!");
        EXPECT_EQ(boxes->boxes[1].caption, "Zintok");
        EXPECT_EQ(boxes->boxes[1].flags, MB_OK);
        EXPECT_EQ(boxes->boxes[1].owner, &dlg);
        EXPECT_EQ(scoreWhileShown, (std::vector<std::string>{"0 0 0", "0 0 0"}));
        EXPECT_EQ(Scoreboard(dlg), "1 1 100");
        EXPECT_TRUE(GameOver(dlg));
        EXPECT_TRUE(dlg.GetDictionary().ContainsWord("JEWPAD"));
        EXPECT_TRUE(dlg.GetDictionary().IsModified());
        // A count of 2: the store now holds KEYPAD and JEWPAD.
        EXPECT_EQ(dlg.GetDictionary().GetCount(), 2);

        // From now on the word wins at once.
        Press(dlg, IDC_NEWGAME);
        Spell(dlg, "JEWPAD");
        Press(dlg, IDC_ENTER);
        ASSERT_EQ(boxes->boxes.size(), 3u);
        EXPECT_EQ(boxes->boxes[2].text, "Congratulations!  You solved the puzzle!");
        // Two played and two won: 2 of 2 gives 100.
        EXPECT_EQ(Scoreboard(dlg), "2 2 100");

        // The store is modified, so Exit asks to save. No answer is queued for this box, and the
        // file read after the loop shows that the save went ahead.
        Press(dlg, IDOK);
        ASSERT_EQ(boxes->boxes.size(), 4u);
        EXPECT_EQ(boxes->boxes[3].text, "New words were added to the dictionary.  Save them?");
    });
    EXPECT_EQ(result, IDOK);
    // Saved in store order, with JEWPAD before KEYPAD.
    EXPECT_EQ(ReadDictionary(), "JEWPAD\r\nKEYPAD\r\n");
}

TEST_F(WindowTest, GiveUpShowsTheWordFirstAndFillsTheLabelsAfterwards) {
    EXPECT_EQ(RunModal(dlg, [&] {
        SeedToDraw(dlg, "BUTTON");
        Press(dlg, IDC_NEWGAME);
        ClickKey(dlg, 0);
        std::vector<CString> labelsWhileShown;
        std::string scoreWhileShown;
        bool gameOverWhileShown = false;
        // While the box is up, the labels are as the player left them (A, then question marks) and
        // the score is not yet counted.
        boxes->onShow = [&](const MessageBoxRequest&) {
            labelsWhileShown = Labels(dlg);
            scoreWhileShown = Scoreboard(dlg);
            gameOverWhileShown = GameOver(dlg);
        };
        Press(dlg, IDC_GIVEUP);

        ASSERT_EQ(boxes->boxes.size(), 1u);
        EXPECT_EQ(boxes->boxes[0].text, "The word was \"BUTTON\".  Better luck next time.");
        EXPECT_EQ(boxes->boxes[0].caption, "Zintok");
        EXPECT_EQ(boxes->boxes[0].flags, MB_OK | MB_ICONINFORMATION);
        EXPECT_EQ(boxes->boxes[0].owner, &dlg);
        EXPECT_EQ(labelsWhileShown, Concat({"A", "?", "?", "?", "?", "?"}, Repeat("", 4)));
        EXPECT_EQ(scoreWhileShown, "0 0 0");
        EXPECT_TRUE(gameOverWhileShown);

        // After the box, the labels show the secret.
        EXPECT_EQ(Labels(dlg), Concat(LettersOf("BUTTON"), Repeat("", 4)));
        // One played, none won, 0 percent.
        EXPECT_EQ(Scoreboard(dlg), "1 0 0");
        EXPECT_EQ(dlg.GetGamesPlayed(), 1);
        EXPECT_EQ(dlg.GetGamesWon(), 0);
        EXPECT_TRUE(GameOver(dlg));
        EXPECT_EQ(KeyTexts(dlg), Concat({"IDB_1", "IDB_7", "IDB_7", "IDB_7", "IDB_5", "IDB_5"},
                                        Repeat("IDB_1", 4)))
            << "the finished game stays on display";
    }), kLeftOpen);
}

TEST_F(WindowTest, ShorterWordHidesTheExtraKeysAndALongerOneShowsThemAgain) {
    WriteDictionary("BACKGROUND\r\nBUTTON\r\nKEYBOARD\r\n");
    EXPECT_EQ(RunModal(dlg, [&] {
        SeedToDraw(dlg, "BACKGROUND");
        Press(dlg, IDC_NEWGAME);
        Press(dlg, IDC_GIVEUP);
        // A ten-letter word fills every label.
        EXPECT_EQ(Labels(dlg), LettersOf("BACKGROUND"));

        SeedToDraw(dlg, "BUTTON");
        Press(dlg, IDC_NEWGAME);
        EXPECT_EQ(Labels(dlg), Concat(Repeat("?", 6), Repeat("", 4)));
        for (int k = 0; k < KEY_COUNT; ++k)
            EXPECT_EQ(KeyOf(dlg, k)->isVisible(), k < 6) << k;
        Press(dlg, IDC_GIVEUP);

        SeedToDraw(dlg, "KEYBOARD");
        Press(dlg, IDC_NEWGAME);
        EXPECT_EQ(Labels(dlg), Concat(Repeat("?", 8), Repeat("", 2)));
        for (int k = 0; k < KEY_COUNT; ++k)
            EXPECT_EQ(KeyOf(dlg, k)->isVisible(), k < 8) << k;
        // Keys 8 and 9 keep IDB_5 and IDB_2 from BACKGROUND's game, because neither BUTTON nor
        // KEYBOARD reaches them.
        EXPECT_EQ(KeyTexts(dlg),
                  (std::vector<CString>{"IDB_4", "IDB_2", "IDB_8", "IDB_1", "IDB_5", "IDB_1",
                                        "IDB_6", "IDB_2", "IDB_5", "IDB_2"}))
            << "keys beyond the word keep their last set";
        // Keys 6 and 7 were hidden during BUTTON's game. Shown again, they must paint the up faces
        // of their new sets.
        EXPECT_EQ(WrongPixels(KeyOf(dlg, 6), "IDB_6U"), 0);
        EXPECT_EQ(WrongPixels(KeyOf(dlg, 7), "IDB_2U"), 0);
        EXPECT_TRUE(Playing(dlg));
    }), kLeftOpen);
}

TEST_F(WindowTest, PercentWonIsWonOverPlayedTruncated) {
    WriteDictionary("BUTTON\r\n");
    // The percent is won times 100 over played, rounded down. WLW is 2 of 3, about 66.7, shown as
    // 66; LLW is 1 of 3, shown as 33.
    const struct {
        const char* games; // W won, L given up
        const char* scoreboard;
    } cases[] = {
        {"L", "1 0 0"}, {"W", "1 1 100"}, {"WLW", "3 2 66"}, {"LLW", "3 1 33"}, {"LLLLL", "5 0 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.games);
        // A fresh window for each case, so the counters start at zero.
        CKeypadDlg window;
        app.m_pMainWnd = &window;
        EXPECT_EQ(RunModal(window, [&] {
            for (const char* g = c.games; *g != '\0'; ++g) {
                if (*g == 'W')
                    WinGame(window);
                else
                    LoseGame(window);
            }
            EXPECT_EQ(Scoreboard(window), c.scoreboard);
        }), kLeftOpen);
    }
}

TEST_F(WindowTest, SeededDrawsFollowTheStoreOrder) {
    // The file lists KEYPAD, BUTTON, ABCDEF; the store holds them by bucket: ABCDEF, KEYPAD,
    // BUTTON.
    EXPECT_EQ(RunModal(dlg, [&] {
        // Three games without reseeding draw BUTTON, BUTTON, KEYPAD. The rows line up with words
        // by index, and ABCDEF is never drawn.
        const std::vector<CString> expected[] = {
            {"IDB_1", "IDB_7", "IDB_7", "IDB_7", "IDB_5", "IDB_5"},
            {"IDB_1", "IDB_7", "IDB_7", "IDB_7", "IDB_5", "IDB_5"},
            {"IDB_4", "IDB_2", "IDB_8", "IDB_6", "IDB_1", "IDB_2"},
        };
        const char* words[] = {"BUTTON", "BUTTON", "KEYPAD"};
        for (int game = 0; game < 3; ++game) {
            Press(dlg, IDC_NEWGAME);
            EXPECT_EQ(dlg.GetSecretWord(), words[game]) << game;
            EXPECT_EQ(KeyTexts(dlg), Concat(expected[game], Repeat("IDB_1", 4))) << game;
            Press(dlg, IDC_GIVEUP);
        }
    }), kLeftOpen);
}
