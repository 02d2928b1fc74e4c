#include "SoakDriver.h"

#include "DemoGame.h"
#include "dialogs/CastMemberDialog.h"
#include "dialogs/CastMemberDialogResizable.h"
#include "dialogs/DialogItem.h"
#include "media/Music.h"
#include "shell/PlayAsDialog.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberButton.h"

#include <algorithm>
#include <cctype>

namespace {

const int kScreenW = 800;
const int kOptionsOk = 1;
const int kScreenH = 600;

// Names that a player list, a file name or a text box may choke on.
const char* const kNames[] = {
    "Robin",
    "",
    "..",
    ".",
    "/",
    "../../etc",
    "a/b",
    "\\",
    "[x]",
    "[players]",
    "=",
    "a=b",
    ";comment",
    "#",
    " ",
    "  spaced  ",
    "Zo\xc3\xab",
    "\xc3\x89lodie M\xc3\xbcller",
    "\xce\x95\xce\xbb\xce\xad\xce\xbd\xce\xb7",
    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
    "\xd0\x9f\xd1\x91\xd1\x82\xd1\x80",
    "\xef\xbb\xbf\x62om",
    "\x01\x02\x03",
    "tab\there",
    "del\x7f",
    "esc\x1b",
    "nul?",
    "%s%s%n",
    "CON",
    "robin",
    "ROBIN",
};

// One UTF-8 sequence decoded, the index moved past it; a broken byte reads as itself.
unsigned Decode(const std::string& s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    int more = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : 0;
    unsigned cp = more == 3 ? b & 0x07u : more == 2 ? b & 0x0fu : more == 1 ? b & 0x1fu : b;
    while (more-- > 0 && i < s.size()) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3fu);
    return cp;
}

// The key a character comes with: its own for ASCII, the letter held with Ctrl for a
// control character, none for the rest (as SDL reports most characters of other scripts).
SDLKey KeyOf(unsigned cp) {
    if (cp == 8 || cp == 9 || cp == 13) return static_cast<SDLKey>(cp);
    if (cp >= 1 && cp <= 26) return static_cast<SDLKey>(SDLK_a + cp - 1);
    if (cp < 32) return SDLK_LEFTBRACKET;
    if (cp < 128) return static_cast<SDLKey>(std::tolower(static_cast<int>(cp)));
    return SDLK_UNKNOWN;
}

void PushActive(Uint8 gain, Uint8 state) {
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = state;
    SDL_PushEvent(&e);
}

}  // namespace

SoakDriver::SoakDriver(uint32_t seed) : _rng(seed) {}

int SoakDriver::Roll(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(_rng); }

void SoakDriver::At(long frame, std::function<void()> action) { _later.push_back(Later{frame, std::move(action)}); }

CastMemberDialog* SoakDriver::OpenDialog(DemoGame& game) {
    DemoShell* shell = game.Shell();
    Cast* cast = shell != nullptr ? shell->GetCast() : nullptr;
    return cast != nullptr ? dynamic_cast<CastMemberDialog*>(cast->GetDialog()) : nullptr;
}

void SoakDriver::Frame(DemoGame& game) {
    ++_frame;
    // Actions planned for this frame, in the order they were planned.
    std::vector<Later> due;
    auto split = std::stable_partition(_later.begin(), _later.end(), [this](const Later& l) { return l.frame > _frame; });
    std::move(split, _later.end(), std::back_inserter(due));
    _later.erase(split, _later.end());
    for (Later& l : due) l.action();
    if (_quitting) return;
    QuitDuringMusicFade(game);
    if (_quitting) return;

    if (_frame < _next || game.Shell() == nullptr) return;
    // A player's pace, now and then a burst.
    _next = _frame + (Chance(15) ? 0 : 1 + Roll(12));
    // A minimised window comes back after a while: a player does not play blind.
    if (_minimised && Chance(30)) {
        PushActive(1, SDL_APPACTIVE | SDL_APPINPUTFOCUS);
        _minimised = false;
        _unfocused = false;
        return;
    }
    if (Chance(55))
        Aimed(game);
    else
        Random(game);
}

void SoakDriver::QuitDuringMusicFade(DemoGame& game) {
    // Once per fade-out of the music (leaving the menu, quitting), now and then: the window
    // loses the focus, which pauses the game and its music mid-fade, and then closes.
    const bool fading = Music::IsFadingOut();
    const bool fadeBegins = fading && !_musicFading;
    _musicFading = fading;
    if (!fadeBegins || !Chance(20)) return;
    _quitting = true;
    game.DebugVar2(DEBUG_INFO, "Soak: the window closes in the background during a music fade-out");
    if (!_unfocused) {
        if (Chance(50))
            PushActive(0, SDL_APPINPUTFOCUS);
        else
            PushActive(0, SDL_APPACTIVE | SDL_APPINPUTFOCUS);
        _unfocused = true;
    }
    At(_frame + 1 + Roll(8), [] {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    });
}

void SoakDriver::Aimed(DemoGame& game) {
    DemoShell* shell = game.Shell();
    if (CastMemberDialog* dialog = OpenDialog(game)) {
        // The game's hint: closed at once, by its OK, Enter or Escape; the game deletes it
        // in its button report.
        if (dialog == shell->Hint() && Chance(70)) {
            const int how = Roll(3);
            DialogItem* ok = dialog->GetItemByID(1);
            if (how == 0 && ok != nullptr)
                PushClick(ok->GetScreenX() + ok->GetFrameWidth() / 2, ok->GetScreenY() + ok->GetFrameHeight() / 2);
            else if (how == 1)
                PushKey(SDLK_RETURN, 13);
            else
                PushKey(SDLK_ESCAPE, 27);
            return;
        }
        // The enter-name form: a name, often confirmed at once.
        if (dialog == shell->_enterNameDialog && Chance(60)) {
            TypeName();
            return;
        }
        // The play-as dialog: often a new player (the list's first row) or the choice
        // confirmed; the options: often closed with OK. Both write the per-user files.
        if (dialog == shell->_playAsDialog && Chance(50)) {
            DialogItem* item = dialog->GetItemByID(Chance(50) ? PlayAsDialog::kList : PlayAsDialog::kOK);
            if (item != nullptr) {
                PushClick(item->GetScreenX() + 10 + Roll(40), item->GetScreenY() + 4 + Roll(8));
                return;
            }
        }
        if (dialog == shell->_optionsDialog && Chance(25)) {
            if (DialogItem* ok = dialog->GetItemByID(kOptionsOk)) {
                PushClick(ok->GetScreenX() + ok->GetFrameWidth() / 2, ok->GetScreenY() + ok->GetFrameHeight() / 2);
                return;
            }
        }
        const std::vector<DialogItem*>& items = dialog->GetItems();
        if (!items.empty() && Chance(75)) {
            DialogItem* item = items[static_cast<size_t>(Roll(static_cast<int>(items.size())))];
            const int x = item->GetScreenX() + Roll(std::max(1, item->GetFrameWidth()));
            const int y = item->GetScreenY() + Roll(std::max(1, item->GetFrameHeight()));
            if (Chance(15))
                Drag(x, y, x + Roll(200) - 100, y + Roll(40) - 20);
            else
                PushClick(std::clamp(x, 0, kScreenW - 1), std::clamp(y, 0, kScreenH - 1));
            return;
        }
        if (Chance(50))
            PushKey(SDLK_RETURN, 13);
        else if (Chance(50))
            PushKey(SDLK_ESCAPE, 27);
        else
            PushClick(dialog->GetX() + Roll(std::max(1, dialog->GetW())), dialog->GetY() + Roll(std::max(1, dialog->GetH())));
        return;
    }
    if (shell->Table() != nullptr && shell->GetState() >= SHELL_GAME_FIRST) {
        // A hint asked for, or the next table: the screen fades out and the game switches
        // its level when it is black.
        if (Chance(3)) {
            game.DebugVar2(DEBUG_INFO, "Soak: asks for a hint");
            PushKey(SDLK_h, 'h');
            return;
        }
        if (Chance(3)) {
            game.DebugVar2(DEBUG_INFO, "Soak: asks for the next level");
            PushKey(SDLK_n, 'n');
            return;
        }
        if (Chance(2)) {
            if (CastMemberButton* menu = shell->Table()->MenuButton())
                PushClick(menu->GetX() + menu->GetW() / 2, menu->GetY() + menu->GetH() / 2);
            return;
        }
        PlayCard(game);
        return;
    }
    // The menu: mostly the buttons that lead to writes (player, options, a game).
    CastMemberButton* button = nullptr;
    const int pick = Roll(100);
    if (pick < 35)
        button = shell->_playerButton;
    else if (pick < 60)
        button = shell->_optionsButton;
    else if (pick < 88)
        button = shell->_startButtons[0];
    else if (pick < 99)
        button = shell->_rulesButton;
    else
        button = shell->_quitButton;
    if (button != nullptr && button->GetW() > 0)
        PushClick(button->GetX() + Roll(button->GetW()), button->GetY() + Roll(std::max(1, button->GetH())));
    else
        ClickSomewhere(game);
}

void SoakDriver::Random(DemoGame& game) {
    const int pick = Roll(1000);
    if (pick < 350) {
        ClickSomewhere(game);
    } else if (pick < 480) {
        Drag(Roll(kScreenW), Roll(kScreenH), Roll(kScreenW), Roll(kScreenH));
    } else if (pick < 560) {
        PushMove(Roll(kScreenW), Roll(kScreenH));
    } else if (pick < 700) {
        // Escape is left out: on the menu it ends the run, which the window closing
        // already does now and then.
        static const SDLKey keys[] = {SDLK_RETURN, SDLK_PAUSE, SDLK_BACKSPACE, SDLK_TAB,  SDLK_DELETE, SDLK_LEFT,
                                      SDLK_RIGHT,  SDLK_UP,     SDLK_DOWN,      SDLK_HOME, SDLK_END,    SDLK_SPACE,
                                      SDLK_F1,     SDLK_F4,     SDLK_p,         SDLK_a,    SDLK_1,      SDLK_KP_ENTER};
        const SDLKey key = keys[Roll(static_cast<int>(sizeof(keys) / sizeof(keys[0])))];
        const unsigned short ch = key == SDLK_RETURN || key == SDLK_KP_ENTER ? 13
                                  : key == SDLK_BACKSPACE                    ? 8
                                  : key == SDLK_TAB                          ? 9
                                  : key < 128                                ? static_cast<unsigned short>(key)
                                                                             : 0;
        PushKey(key, ch);
    } else if (pick < 800) {
        TypeName();
    } else if (pick < 990) {
        Focus();
    } else if (Chance(30)) {
        // The window closes: the run ends as a player's would.
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    } else if (OpenDialog(game) != nullptr || game.Shell()->Table() != nullptr) {
        // A dialog's cancel, or back from a game to the menu.
        PushKey(SDLK_ESCAPE, 27);
    }
}

void SoakDriver::ClickSomewhere(DemoGame& game) {
    // Clicks inside an open dialog are likelier: its edges and gaps matter too.
    CastMemberDialog* dialog = OpenDialog(game);
    if (dialog != nullptr && Chance(50)) {
        PushClick(std::clamp(dialog->GetX() - 10 + Roll(dialog->GetW() + 20), 0, kScreenW - 1),
                  std::clamp(dialog->GetY() - 10 + Roll(dialog->GetH() + 20), 0, kScreenH - 1));
        return;
    }
    const int x = Roll(kScreenW), y = Roll(kScreenH);
    if (Chance(10)) {
        // Now and then a press with no release yet, or a right button.
        PushMove(x, y);
        PushPress(x, y);
        At(_frame + 1 + Roll(30), [x, y] { PushRelease(x, y); });
        return;
    }
    PushClick(x, y);
}

void SoakDriver::Drag(int x0, int y0, int x1, int y1) {
    x0 = std::clamp(x0, 0, kScreenW - 1);
    y0 = std::clamp(y0, 0, kScreenH - 1);
    PushMove(x0, y0);
    PushPress(x0, y0);
    const int steps = 1 + Roll(12);
    for (int s = 1; s <= steps; ++s) {
        const int x = x0 + (x1 - x0) * s / steps, y = y0 + (y1 - y0) * s / steps;
        At(_frame + s, [x, y] { PushDrag(std::clamp(x, 0, kScreenW - 1), std::clamp(y, 0, kScreenH - 1)); });
    }
    At(_frame + steps + 1, [x1, y1] {
        PushRelease(std::clamp(x1, 0, kScreenW - 1), std::clamp(y1, 0, kScreenH - 1));
    });
}

void SoakDriver::TypeName() {
    std::string name;
    const int pick = Roll(100);
    if (pick < 8) {
        // Very long: longer than any field or line.
        name.assign(static_cast<size_t>(100 + Roll(900)), static_cast<char>('a' + Roll(26)));
    } else if (pick < 16) {
        // Random bytes of printable ASCII and Latin-1.
        for (int n = Roll(24); n > 0; --n) name += static_cast<char>(32 + Roll(95));
    } else {
        name = kNames[Roll(static_cast<int>(sizeof(kNames) / sizeof(kNames[0])))];
        if (Chance(40)) name += std::to_string(Roll(100));
    }
    // Some names are cleared first, some typed over what is there.
    if (Chance(30))
        for (int n = 0; n < 12; ++n) PushKey(SDLK_BACKSPACE, 8);
    std::vector<unsigned> cps;
    for (size_t i = 0; i < name.size();) cps.push_back(Decode(name, i));
    // A lone UTF-16 half now and then: a character SDL cannot deliver whole.
    if (Chance(3)) cps.push_back(0xd83d);
    // A few characters per frame, as keys arrive.
    long when = _frame;
    for (size_t i = 0; i < cps.size(); i += 8) {
        std::vector<unsigned> part(cps.begin() + static_cast<long>(i),
                                   cps.begin() + static_cast<long>(std::min(cps.size(), i + 8)));
        At(when++, [part] {
            for (unsigned cp : part) PushKey(KeyOf(cp), static_cast<unsigned short>(cp));
        });
    }
    if (Chance(75)) At(when + Roll(4), [] { PushKey(SDLK_RETURN, 13); });
}

void SoakDriver::PlayCard(DemoGame& game) {
    PairsTable* table = game.Shell()->Table();
    int card = -1;
    if (Chance(60) && !table->Busy()) {
        // A player who remembers every card: the open card's partner, or any card.
        int open = -1;
        for (int i = 0; i < PairsTable::kCards; ++i)
            if (!table->CanTurn(i) && !table->Gone(i)) open = i;
        for (int i = 0; i < PairsTable::kCards && card < 0; ++i)
            if (table->CanTurn(i) && (open < 0 || table->Face(i) == table->Face(open))) card = i;
    }
    if (card < 0) card = Roll(PairsTable::kCards);
    PushClick(table->CardCenterX(card) + Roll(21) - 10, table->CardCenterY(card) + Roll(21) - 10);
}

void SoakDriver::Focus() {
    const int pick = Roll(6);
    if (pick == 0) {
        PushActive(0, SDL_APPINPUTFOCUS);
        _unfocused = true;
    } else if (pick == 1 || (pick == 2 && _unfocused)) {
        PushActive(1, SDL_APPINPUTFOCUS);
        _unfocused = false;
    } else if (pick == 2) {
        PushActive(0, SDL_APPMOUSEFOCUS);
    } else if (pick == 3) {
        PushActive(1, SDL_APPMOUSEFOCUS);
    } else if (pick == 4) {
        // Minimised: the window loses the input focus with it.
        PushActive(0, SDL_APPACTIVE | SDL_APPINPUTFOCUS);
        _minimised = true;
        _unfocused = true;
    } else {
        PushActive(1, SDL_APPACTIVE);
        _minimised = false;
    }
}
