// The real Vokarin.exe played from this second program through window
// messages: windows found by their titles, controls read with WM_GETTEXT and
// pressed with BM_CLICK. The draw is not scripted: a counter file of 2 makes
// every first spin's offset 0, so the number shown is the face drawn and
// always pays, and the test checks the pay table for whatever face came.
#include "game/pay_table.h"
#include "game/spin_outcome.h"
#include "resource_ids.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <windows.h>

namespace {

using vokarin::support::TempDir;

// The first window of a fresh wine prefix waits for its font cache.
constexpr auto patience = std::chrono::seconds(90);

std::wstring widen(std::string_view text) {
    std::wstring wide(text.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                             wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

// A wide text for a failure message.
std::string narrowForTrace(std::wstring_view text) {
    std::string narrow(text.size() * 3, '\0');
    narrow.resize(static_cast<std::size_t>(
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                              static_cast<int>(narrow.size()), nullptr, nullptr)));
    return narrow;
}

std::wstring textOf(HWND window) {
    wchar_t text[512] = {};
    const auto length =
        ::SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return std::wstring(text, static_cast<std::size_t>(length));
}

// The game, started in a folder of its own and ended with the test.
class Game {
public:
    explicit Game(const std::filesystem::path& folder, std::wstring_view options = {}) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring command = L"\"" VOKARIN_GAME L"\"";
        if (!options.empty()) {
            command += L' ';
            command += options;
        }
        started_ = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                    folder.c_str(), &startup, &process_) != 0;
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game() {
        if (started_) {
            if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                ::TerminateProcess(process_.hProcess, 1);
            }
            ::CloseHandle(process_.hProcess);
            ::CloseHandle(process_.hThread);
        }
    }

    bool started() const { return started_; }

    // The game's top-level window with this title, waited for as long as
    // `wait`; nullptr when it does not come.
    HWND window(std::string_view title, std::chrono::steady_clock::duration wait = patience) const {
        const std::wstring wanted = widen(title);
        const auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
            struct Search {
                DWORD process;
                const std::wstring* title;
                HWND found;
            } search{process_.dwProcessId, &wanted, nullptr};
            ::EnumWindows(
                [](HWND candidate, LPARAM data) -> BOOL {
                    // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
                    auto* s = reinterpret_cast<Search*>(data);
                    DWORD owner = 0;
                    ::GetWindowThreadProcessId(candidate, &owner);
                    if (owner == s->process && ::IsWindowVisible(candidate) != 0 &&
                        textOf(candidate) == *s->title) {
                        s->found = candidate;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            if (search.found != nullptr) {
                return search.found;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return nullptr;
    }

    // The control holding the keyboard focus in the game.
    HWND focus() const {
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        ::GetGUIThreadInfo(process_.dwThreadId, &thread);
        return thread.hwndFocus;
    }

    // Whether the game is still running after a while.
    bool stillRunningAfter(std::chrono::milliseconds wait) const {
        return ::WaitForSingleObject(process_.hProcess, static_cast<DWORD>(wait.count())) ==
               WAIT_TIMEOUT;
    }

    // Whether the game has ended, waited for.
    bool ended() const {
        return ::WaitForSingleObject(process_.hProcess,
                                     static_cast<DWORD>(patience.count() * 1000)) == WAIT_OBJECT_0;
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// The text of a message box: its only static control with text.
std::wstring messageBoxText(HWND box) {
    std::wstring found;
    ::EnumChildWindows(
        box,
        [](HWND child, LPARAM data) -> BOOL {
            wchar_t kind[16] = {};
            ::GetClassNameW(child, kind, std::size(kind));
            const std::wstring text = textOf(child);
            if (std::wstring(kind) == L"Static" && !text.empty()) {
                // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
                *reinterpret_cast<std::wstring*>(data) = text;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void click(HWND parent, int id) {
    ::SendMessageW(::GetDlgItem(parent, id), BM_CLICK, 0, 0);
}

// Answers the stake dialog: `typed` then OK, or Cancel when empty.
void answerStake(const Game& game, const std::wstring& typed) {
    const HWND dialog = game.window("Добро пожаловать!");
    ASSERT_NE(dialog, nullptr);
    const HWND edit = ::GetDlgItem(dialog, VOKARIN_STAKE_EDIT);
    EXPECT_EQ(textOf(edit), L"100");
    EXPECT_EQ(textOf(::GetDlgItem(dialog, VOKARIN_STAKE_PROMPT)),
              L"Введите вашу сумму в руб.(max 250)");
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u) << "the default is selected";
    if (typed.empty()) {
        click(dialog, IDCANCEL);
        return;
    }
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    click(dialog, IDOK);
}

// The text of the error box the game shows, titled by the executable's name,
// once it is dismissed with OK; empty when no box comes.
std::wstring dismissErrorBox(const Game& game) {
    const HWND box = game.window("Vokarin");
    if (box == nullptr) {
        return {};
    }
    std::wstring text = messageBoxText(box);
    ::SendMessageW(box, WM_COMMAND, IDOK, 0);
    return text;
}

// The game played in a folder of its own.
class WindowsGame : public ::testing::Test {
protected:
    TempDir dir;
    std::optional<Game> game;

    // Starts the game in folder (the test's own when empty).
    void start(std::wstring_view options = {}, const std::filesystem::path& folder = {}) {
        game.emplace(folder.empty() ? dir.path() : folder, options);
        ASSERT_TRUE(game->started());
    }

    // Starts the game on counter files holding bank and spread.
    void startOn(std::string_view bank, std::string_view spread) {
        dir.write("data.dm", bank);
        dir.write("via.pb", spread);
        start();
    }

    // Starts the game on counter files holding bank and spread, answers the
    // stake dialog with typed and waits for the game window.
    HWND play(std::string_view bank, std::string_view spread, const std::wstring& typed) {
        startOn(bank, spread);
        answerStake(*game, typed);
        const HWND chis = game->window("Vokarin v1.1");
        EXPECT_NE(chis, nullptr) << "no game window";
        return chis;
    }
};

TEST_F(WindowsGame, SpinPaysThePayTableAndExitSavesBothFiles) {
    const HWND chis = play("10", "2", L"13");
    ASSERT_NE(chis, nullptr);
    EXPECT_EQ(textOf(::GetDlgItem(chis, VOKARIN_EDIT1)), L"777");
    EXPECT_EQ(textOf(::GetDlgItem(chis, VOKARIN_EDIT3)), L"3");
    EXPECT_EQ(textOf(::GetDlgItem(chis, VOKARIN_LABEL1)), L"Кидайте монету");
    EXPECT_EQ(textOf(::GetDlgItem(chis, VOKARIN_EDIT2)), L"10");

    click(chis, VOKARIN_BUTTON1);
    const int shown = std::stoi(textOf(::GetDlgItem(chis, VOKARIN_EDIT1)));
    const vokarin::PayRow* row = vokarin::findPayRow(shown);
    ASSERT_NE(row, nullptr) << shown << " is no face value";
    EXPECT_EQ(textOf(::GetDlgItem(chis, VOKARIN_LABEL1)), widen(row->status));
    EXPECT_EQ(textOf(::GetDlgItem(chis, VOKARIN_EDIT3)), std::to_wstring(3 - 1 + row->coinsWon));
    // The odds mirror holds the counter as the game's own spin leaves it.
    const auto face = std::find(vokarin::faceTable.begin(), vokarin::faceTable.end(), shown);
    ASSERT_NE(face, vokarin::faceTable.end());
    const std::int32_t spreadAfter =
        vokarin::settleSpin(2, static_cast<std::int32_t>(face - vokarin::faceTable.begin()), 0)
            .spreadAfter;
    EXPECT_EQ(textOf(::GetDlgItem(chis, VOKARIN_EDIT4)), std::to_wstring(spreadAfter));

    click(chis, VOKARIN_BUTTON2);
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(dir.read("data.dm"), std::to_string(10 + 1 - row->coinsWon));
    EXPECT_EQ(dir.read("via.pb"), std::to_string(spreadAfter));
}

TEST_F(WindowsGame, CancelGivesTwentyCoinsAndTheCloseBoxSavesNothing) {
    const HWND chis = play("10", "2", L"");
    ASSERT_NE(chis, nullptr);
    EXPECT_EQ(textOf(::GetDlgItem(chis, VOKARIN_EDIT3)), L"20");
    click(chis, VOKARIN_BUTTON1);
    ::PostMessageW(chis, WM_CLOSE, 0, 0);
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(dir.read("data.dm"), "10");
    EXPECT_EQ(dir.read("via.pb"), "2");
}

TEST_F(WindowsGame, MissingCounterFileShowsTheErrorBoxThenExitCreatesBoth) {
    start();
    EXPECT_EQ(dismissErrorBox(*game), L"File not found.");
    const HWND chis = game->window("Vokarin v1.1");
    ASSERT_NE(chis, nullptr);
    EXPECT_EQ(textOf(::GetDlgItem(chis, VOKARIN_EDIT3)), L"20");
    click(chis, VOKARIN_BUTTON2);
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(dir.read("data.dm"), "0");
    EXPECT_EQ(dir.read("via.pb"), "20");
}

// The process's LOCALAPPDATA for as long as it lives, which a game started
// meanwhile inherits.
class LocalAppData {
public:
    explicit LocalAppData(const std::filesystem::path& folder) {
        ::SetEnvironmentVariableW(L"LOCALAPPDATA", folder.c_str());
    }
    LocalAppData(const LocalAppData&) = delete;
    LocalAppData& operator=(const LocalAppData&) = delete;
    ~LocalAppData() { ::SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr); }
};

TEST_F(WindowsGame, ShortcutsOptionMakesAndEntersThePlayersFolder) {
    const TempDir elsewhere;
    const LocalAppData localAppData(dir.path() / "Local");
    std::filesystem::create_directory(dir.path() / "Local");
    start(L"--local-app-data", elsewhere.path());
    EXPECT_EQ(dismissErrorBox(*game), L"File not found.");
    const HWND chis = game->window("Vokarin v1.1");
    ASSERT_NE(chis, nullptr);
    click(chis, VOKARIN_BUTTON2);
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(dir.read("Local/Vokarin/data.dm"), "0");
    EXPECT_EQ(dir.read("Local/Vokarin/via.pb"), "20");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

TEST_F(WindowsGame, ShortcutsOptionShowsWhyThePlayersFolderCannotBeMade) {
    // A file where the folder holding the player's folder should be.
    dir.write("Local", "");
    const LocalAppData localAppData(dir.path() / "Local");
    start(L"--local-app-data");
    const std::wstring text = dismissErrorBox(*game);
    EXPECT_NE(text.find(L"cannot be made: Invalid filename."), std::wstring::npos)
        << "the box says something else";
    // The game ends without opening its window or touching any file.
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(dir.read("Local"), "");
}

TEST_F(WindowsGame, AnswerThatIsNoIntegerIsReportedAndLeavesTwentyCoins) {
    startOn("10", "2");
    answerStake(*game, L"12abc");
    EXPECT_EQ(dismissErrorBox(*game), L"'12abc' is not a valid integer value.");
    const HWND chis = game->window("Vokarin v1.1");
    ASSERT_NE(chis, nullptr);
    EXPECT_EQ(textOf(::GetDlgItem(chis, VOKARIN_EDIT3)), L"20");
}

TEST_F(WindowsGame, ClientAreaIsTheDesignedSizeAndTabFollowsTheDesignedOrder) {
    const HWND chis = play("10", "2", L"100");
    ASSERT_NE(chis, nullptr);
    // 305 x 345 at 96 pixels per inch, scaled to the window's.
    const UINT dpi = ::GetDpiForWindow(chis);
    RECT client{};
    ::GetClientRect(chis, &client);
    EXPECT_EQ(client.right, ::MulDiv(305, static_cast<int>(dpi), 96));
    EXPECT_EQ(client.bottom, ::MulDiv(345, static_cast<int>(dpi), 96));
    // Wholly on the work area.
    RECT frame{};
    ::GetWindowRect(chis, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(chis, MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_GE(frame.left, monitor.rcWork.left);
    EXPECT_GE(frame.top, monitor.rcWork.top);
    EXPECT_LE(frame.right, monitor.rcWork.right);
    EXPECT_LE(frame.bottom, monitor.rcWork.bottom);
    // Spin, the display, the coins, the prizes, the combinations, Exit: the
    // hidden fields and the panel are passed over.
    std::wstring order;
    HWND control = ::GetDlgItem(chis, VOKARIN_BUTTON1);
    for (int step = 0; step < 6; ++step) {
        wchar_t kind[16] = {};
        ::GetClassNameW(control, kind, std::size(kind));
        order += std::wstring(kind) + L":" + textOf(control).substr(0, 3) + L" ";
        control = ::GetNextDlgTabItem(chis, control, FALSE);
    }
    EXPECT_EQ(order, L"Button:Кин Edit:777 Edit:20 Edit:x 1 Edit:111 Button:Вых ");
    EXPECT_EQ(control, ::GetDlgItem(chis, VOKARIN_BUTTON1)) << "the order goes round";
}

// A press of Space on a control, as the keyboard gives it; `repeat` marks
// the key-down as the auto-repeat of a key held down.
void pressSpace(HWND control, bool repeat) {
    const LPARAM down = 1 | (LPARAM{0x39} << 16) | (repeat ? LPARAM{1} << 30 : 0);
    ::PostMessageW(control, WM_KEYDOWN, VK_SPACE, down);
    ::PostMessageW(control, WM_CHAR, L' ', down);
    ::PostMessageW(control, WM_KEYUP, VK_SPACE, 1 | (LPARAM{0x39} << 16) | (LPARAM{3} << 30));
}

TEST_F(WindowsGame, SpaceSpinsAndASpinKeyNeverPressesExit) {
    // A counter this high all but never pays: the one coin is lost.
    const HWND chis = play("10", "1000000", L"5");
    ASSERT_NE(chis, nullptr);
    const HWND spin = ::GetDlgItem(chis, VOKARIN_BUTTON1);
    const HWND exit = ::GetDlgItem(chis, VOKARIN_BUTTON2);
    EXPECT_EQ(game->focus(), spin);

    pressSpace(spin, false);
    // The held key repeats on Exit, where the focus went, and a new press
    // comes at once: neither leaves the game.
    pressSpace(exit, true);
    pressSpace(exit, false);
    ASSERT_TRUE(game->stillRunningAfter(std::chrono::milliseconds(1000)));
    EXPECT_EQ(textOf(::GetDlgItem(chis, VOKARIN_EDIT3)), L"0");
    EXPECT_EQ(textOf(::GetDlgItem(chis, VOKARIN_LABEL1)), widen(vokarin::noCoinsStatus));
    EXPECT_EQ(::IsWindowEnabled(spin), FALSE);
    EXPECT_EQ(game->focus(), exit);

    // A press well after the focus moved is the player's: Exit saves.
    pressSpace(exit, false);
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(dir.read("data.dm"), "11");
}

// A click of the left mouse button in the middle of a control, made with
// the system's own input, as the player's mouse makes it.
void clickWithTheMouse(HWND control) {
    RECT place{};
    ::GetWindowRect(control, &place);
    ::SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    INPUT clicks[2] = {};
    clicks[0].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].type = INPUT_MOUSE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, clicks, sizeof(INPUT));
}

// Another program's lock on every byte a counter file could have, held
// while this lives: a save waits for it, then gives up.
class LockedFile {
public:
    explicit LockedFile(const std::filesystem::path& path)
        : file_(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        OVERLAPPED from{};
        locked_ = file_ != INVALID_HANDLE_VALUE &&
                  ::LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                               MAXDWORD, MAXDWORD, &from) != 0;
    }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    ~LockedFile() { unlock(); }

    [[nodiscard]] bool locked() const { return locked_; }

    void unlock() {
        if (file_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file_);
            file_ = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE file_;
    bool locked_ = false;
};

// While Exit waits for another program's lock the window still answers and
// takes no input: the clicks made meanwhile are not played once the wait is
// over, so one failed save shows one box.
TEST_F(WindowsGame, ClicksWhileTheSaveWaitsForALockAreNotPlayedLater) {
    const HWND chis = play("10", "2", L"100");
    ASSERT_NE(chis, nullptr);
    LockedFile lock(dir.path() / "data.dm");
    ASSERT_TRUE(lock.locked());

    const HWND exit = ::GetDlgItem(chis, VOKARIN_BUTTON2);
    clickWithTheMouse(exit);
    bool answered = true;
    for (int click = 0; click < 2; ++click) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        DWORD_PTR ignored = 0;
        answered = answered && ::SendMessageTimeoutW(chis, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000,
                                                     &ignored) != 0;
        clickWithTheMouse(exit);
    }
    EXPECT_TRUE(answered) << "the window did not answer while the save waited";

    EXPECT_EQ(dismissErrorBox(*game), L"I/O error 33.");
    EXPECT_EQ(game->window("Vokarin", std::chrono::seconds(5)), nullptr)
        << "a click made while the save waited ran Exit again";
    ASSERT_TRUE(game->stillRunningAfter(std::chrono::milliseconds(500)));
    EXPECT_EQ(dir.read("data.dm"), "10");

    lock.unlock();
    click(chis, VOKARIN_BUTTON2);
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(dir.read("data.dm"), "10");
    EXPECT_EQ(dir.read("via.pb"), "2");
}

// Wine starts a program in the Windows folder when it cannot map the folder
// it was started in; counters there would not be the player's.
TEST_F(WindowsGame, WindowsFolderAsTheWorkingFolderIsRefusedAndNothingIsSavedThere) {
    std::wstring windows(512, L'\0');
    windows.resize(::GetWindowsDirectoryW(windows.data(), static_cast<UINT>(windows.size())));
    const std::filesystem::path folder(windows);
    ASSERT_FALSE(std::filesystem::exists(folder / "data.dm"));
    start({}, folder);
    const std::wstring text = dismissErrorBox(*game);
    EXPECT_NE(text.find(L"is the Windows folder"), std::wstring::npos) << narrowForTrace(text);
    EXPECT_NE(text.find(windows), std::wstring::npos) << "the box names the folder";
    EXPECT_TRUE(game->ended());
    EXPECT_FALSE(std::filesystem::exists(folder / "data.dm"));
    EXPECT_FALSE(std::filesystem::exists(folder / "via.pb"));
}

// The player's folder at a length past the old 260-character limit.
TEST_F(WindowsGame, ShortcutsOptionTakesALocalAppDataOfAnyLength) {
    std::filesystem::path local = dir.path();
    for (const char part : {'a', 'b', 'c'}) {
        local /= std::string(100, part);
    }
    ASSERT_GT(local.wstring().size(), 300U);
    const std::wstring extended = L"\\\\?\\" + local.wstring();
    std::filesystem::create_directories(extended);
    const LocalAppData localAppData(local);
    start(L"--local-app-data");
    EXPECT_EQ(dismissErrorBox(*game), L"File not found.") << "a fresh folder, entered";
    const HWND chis = game->window("Vokarin v1.1");
    ASSERT_NE(chis, nullptr);
    click(chis, VOKARIN_BUTTON2);
    EXPECT_TRUE(game->ended());
    EXPECT_TRUE(std::filesystem::exists(extended + L"\\Vokarin\\data.dm"));
    EXPECT_TRUE(std::filesystem::exists(extended + L"\\Vokarin\\via.pb"));
}

TEST_F(WindowsGame, ShortcutsOptionSaysInWordsThatAFileStandsWhereTheFolderShouldBe) {
    std::filesystem::create_directory(dir.path() / "Local");
    dir.write("Local/Vokarin", "notes");
    const LocalAppData localAppData(dir.path() / "Local");
    start(L"--local-app-data");
    const std::wstring text = dismissErrorBox(*game);
    EXPECT_NE(text.find(L"Vokarin is a file, not a folder."), std::wstring::npos)
        << narrowForTrace(text);
    EXPECT_TRUE(game->ended());
    EXPECT_EQ(dir.read("Local/Vokarin"), "notes");
}

} // namespace
