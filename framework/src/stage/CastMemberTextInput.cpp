#include "stage/CastMemberTextInput.h"

#include "app/Framework.h"
#include "foundation/CallOut.h"
#include "media/Font.h"
#include "stage/KeyListener.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

std::vector<CastMemberTextInput*> CastMemberTextInput::_allInputs;

namespace {

const Color kBlack(0, 0, 0, 255);

int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

// The key listener may end the input, its cast or its screen, never the application: the
// key's handling goes on after it (the text set, the cast's walk, the screen's script) on
// what the application owns.
const StepRule kOnEnterKeyKeepsApplication{"KeyListener::OnEnterKey deleted the application", kQuitInsteadOfDeletingTheApplication};
const StepRule kOnKeyDownKeepsApplication{"KeyListener::OnKeyDown deleted the application", kQuitInsteadOfDeletingTheApplication};

}  // namespace

CastMemberTextInput::CastMemberTextInput() : CastMemberText() {
    _allInputs.push_back(this);
    SetFocus();
}

CastMemberTextInput::~CastMemberTextInput() {
    _allInputs.erase(std::remove(_allInputs.begin(), _allInputs.end(), this), _allInputs.end());
    if (!_allInputs.empty()) _allInputs.back()->SetFocus();
}

int CastMemberTextInput::GetClassMemberType() { return CMT_TEXT_INPUT; }

void CastMemberTextInput::Init(Font* font, int width, int maxLength) {
    _maxLength = maxLength;
    _caretPos = 0;
    _firstVisible = 0;
    // Setting the text, joining the default cast (which may end a hover) and building the
    // caret may each reach the game, which may end the input there.
    if (!CallOut([&] { CastMemberText::Init(CastMemberText::GetText(), font, kBlack, kBlack, kBlack, width); }, this))
        return;
    if (!CallOut([&] { SetCast(GetDefaultCast()); }, this)) return;
    AllowInput(true);
    AllowKeystrokes(true);
    if (!CallOut([&] { _caret.Init("|", font, kBlack, kBlack, kBlack, 5); }, this)) return;
    _caret.Justify(1, false);
    _caret.DeleteOnRemovedFromCast(false);
    PositionCaret(_caretPos);
}

// ---- Focus ---------------------------------------------------------------------------

void CastMemberTextInput::ShowCaret(bool on) {
    if (_caretShown == on) return;
    Repaint();
    _caretShown = on;
    Repaint();
}

void CastMemberTextInput::SetFocus() {
    for (CastMemberTextInput* input : _allInputs) {
        input->_focused = false;
        input->ShowCaret(false);
    }
    _allInputs.erase(std::remove(_allInputs.begin(), _allInputs.end(), this), _allInputs.end());
    _allInputs.push_back(this);
    _focused = true;
    Show();
}

// ---- Text ----------------------------------------------------------------------------

bool CastMemberTextInput::AlphaNumeric(unsigned short c) {
    return c == ' ' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void CastMemberTextInput::SetText(const std::string& text) {
    _editText = text;
    UpdateText();
}

std::string CastMemberTextInput::GetText() { return _editText; }

void CastMemberTextInput::Clear() {
    _caretPos = 0;
    _firstVisible = 0;
    SetText("");
}

int CastMemberTextInput::GetTextPixelWidth(const std::string& text) {
    return _font != nullptr ? _font->TextDim(text).w : 0;
}

bool CastMemberTextInput::InsertTextAtCaret(std::string text, bool checkCharacters) {
    if (text.empty()) return true;
    if (checkCharacters) {
        for (char ch : text) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (!AlphaNumeric(c) && _allowedSymbols.find(ch) == std::string::npos) return false;
        }
    }
    if (_editText.size() + text.size() > static_cast<size_t>(std::max(_maxLength, 0))) return false;
    if (_uppercaseOnly)
        for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const size_t at = static_cast<size_t>(Clamp(_caretPos, 0, static_cast<int>(_editText.size())));
    std::string candidate = _editText;
    candidate.insert(at, text);
    if (!_scrollable && GetTextPixelWidth(candidate) >= _boxWidth) return true;
    _editText = candidate;
    _caretPos = static_cast<int>(at + text.size());
    return true;
}

void CastMemberTextInput::TransformText(std::string&) {}

// Both searches look for the same window as stepping one character at a time would (the
// measured width grows with every character), in logarithmic rather than quadratic time:
// a text set from outside is not limited in length.
void CastMemberTextInput::UpdateText() {
    const int len = static_cast<int>(_editText.size());
    // A new, shorter text may leave both indexes beyond its end.
    _caretPos = Clamp(_caretPos, 0, len);
    _firstVisible = Clamp(_firstVisible, 0, len);
    if (_firstVisible > _caretPos) _firstVisible = _caretPos;
    const int w = _boxWidth;
    auto width = [this](int from, int n) { return GetTextPixelWidth(_editText.substr(from, n)); };

    // The first index from which the text up to the caret fits.
    if (width(_firstVisible, _caretPos - _firstVisible) > w) {
        int lo = _firstVisible + 1, hi = _caretPos;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (width(mid, _caretPos - mid) > w)
                lo = mid + 1;
            else
                hi = mid;
        }
        _firstVisible = lo;
    }

    // The most characters from there that fit.
    int n = len - _firstVisible;
    if (width(_firstVisible, n) > w) {
        int lo = 0, hi = n - 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo + 1) / 2;
            if (width(_firstVisible, mid) > w)
                hi = mid - 1;
            else
                lo = mid;
        }
        n = lo;
    }
    CastMemberText::SetText(_editText.substr(_firstVisible, n));
    PositionCaret(_caretPos);
}

// ---- Caret ---------------------------------------------------------------------------

CastMemberText* CastMemberTextInput::GetCaret() { return &_caret; }

int CastMemberTextInput::GetCaretPixelPos() {
    const std::string shown = CastMemberText::GetText();
    const int k = Clamp(_caretPos - _firstVisible, 0, static_cast<int>(shown.size()));
    return GetTextPixelWidth(shown.substr(0, k)) - std::abs(_shadowDist) + _caretOffset + JustifyOffset();
}

void CastMemberTextInput::PositionCaret(int position) {
    _caretPos = Clamp(position, 0, static_cast<int>(_editText.size()));
    // The caret is painted with the field: the field's area before and after the move
    // covers the caret's old and new place.
    Repaint();
    // The caret is handed out (GetCaret): a game may have set a listener of its own on it.
    if (!CallOut([&] { _caret.Move(GetX() + GetCaretPixelPos(), GetY() - 2, false); }, this)) return;
    Repaint();
}

void CastMemberTextInput::SetCaretOffset(int offset) { _caretOffset = offset; }
void CastMemberTextInput::SetAllowedSymbols(std::string symbols) { _allowedSymbols = std::move(symbols); }
void CastMemberTextInput::SetScrollable(bool on) { _scrollable = on; }
void CastMemberTextInput::SetUppercaseOnly(bool on) { _uppercaseOnly = on; }
void CastMemberTextInput::SetKeyListener(KeyListener* listener) { _keyListener = listener; }
bool CastMemberTextInput::SetClipboardText(std::string&) { return false; }
std::string CastMemberTextInput::GetClipboardText() { return std::string(); }

// ---- Keeping the caret in step -------------------------------------------------------

void CastMemberTextInput::Show() {
    CastMemberText::Show();
    ShowCaret(true);
}

void CastMemberTextInput::Hide() {
    ShowCaret(false);
    CastMemberText::Hide();
}

void CastMemberTextInput::Move(int x, int y, bool notify) {
    // The move is told to the game (OnMove), which may end the input there.
    if (!CallOut([&] { CastMemberText::Move(x, y, notify); }, this)) return;
    PositionCaret(_caretPos);
}

void CastMemberTextInput::SetPriority(int priority, bool force) {
    CastMemberText::SetPriority(priority, force);
    _caret.SetPriority(priority - 1, force);
}

void CastMemberTextInput::AllowInput(bool allow) {
    ShowCaret(allow);
    CastMemberText::AllowInput(allow);
}

void CastMemberTextInput::SetColor(Color& c) {
    _caret.SetColor(c);
    CastMemberText::SetColor(c);
}

void CastMemberTextInput::SetColorBoth(Color& c) {
    _caret.SetColorBoth(c);
    CastMemberText::SetColorBoth(c);
}

void CastMemberTextInput::SetShadowColor(Color& c) {
    _caret.SetShadowColor(c);
    CastMemberText::SetShadowColor(c);
}

void CastMemberTextInput::Paint(Canvas* canvas, Rectangle* area) {
    CastMemberText::Paint(canvas, area);
    if (_caretShown) _caret.Paint(canvas, area);
}

void CastMemberTextInput::SetTotalScreenRect() {
    CastMemberText::SetTotalScreenRect();
    if (_caretShown && !_caret.GetRect().IsEmpty()) _totalScreenRect.Union(_caret.GetRect());
}

// ---- Input ---------------------------------------------------------------------------

void CastMemberTextInput::OnMouseDown(int x, int y, int button) {
    SetFocus();
    const std::string shown = CastMemberText::GetText();
    const int base = GetX() + JustifyOffset() - std::abs(_shadowDist) + _caretOffset;
    int position = _firstVisible + static_cast<int>(shown.size());
    for (size_t i = 0; i <= shown.size(); ++i) {
        if (x < base + GetTextPixelWidth(shown.substr(0, i))) {
            position = _firstVisible + static_cast<int>(i) - 1;
            break;
        }
    }
    if (!CallOut([&] { PositionCaret(position); }, this)) return;
    CastMemberText::OnMouseDown(x, y, button);
}

bool CastMemberTextInput::KeyDown(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric) {
    if (!_focused) return false;
    const int len = static_cast<int>(_editText.size());
    _caretPos = Clamp(_caretPos, 0, len);
    if ((mod & KMOD_NUM) != 0 && key >= SDLK_KP0 && key <= SDLK_KP9) {
        key = static_cast<SDLKey>(key - 208);
        character = static_cast<unsigned short>(key);
        alphanumeric = true;
    }
    switch (key) {
        case SDLK_BACKSPACE:
            if (_caretPos > 0) {
                _editText.erase(static_cast<size_t>(_caretPos - 1), 1);
                --_caretPos;
                if (_firstVisible > 0) --_firstVisible;
            }
            break;
        case SDLK_DELETE:
        case SDLK_KP_PERIOD:
            if (!_editText.empty() && _caretPos < len) _editText.erase(static_cast<size_t>(_caretPos), 1);
            if (_firstVisible > 0) --_firstVisible;
            break;
        case SDLK_LEFT:
        case SDLK_KP4:
            if (_caretPos > 0) --_caretPos;
            break;
        case SDLK_RIGHT:
        case SDLK_KP6:
            if (_caretPos < len) ++_caretPos;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Enter often ends the input (a name typed, the dialog closed): the key is taken
            // and nothing of the input is touched again.
            if (KeyListener* listener = _keyListener.get()) {
                const Lifeline::Watch app = WatchOf(Framework::GetApp());
                if (!CallOut(
                        [&] {
                            listener->OnEnterKey(this, CastMemberText::GetText());
                            CheckKept(app, StepSite(kOnEnterKeyKeepsApplication));
                        },
                        this))
                    return true;
            }
            break;
        default: {
            const char ch = static_cast<char>(character & 0xFF);
            // The flag is trusted only for characters it can describe: a control byte
            // offered as "alphanumeric" is not typed into a one-line field.
            const bool typed = (alphanumeric && AlphaNumeric(static_cast<unsigned char>(ch))) ||
                               (ch != '\0' && _allowedSymbols.find(ch) != std::string::npos);
            if (typed && !InsertTextAtCaret(std::string(1, ch), false)) return false;
            break;
        }
    }
    TransformText(_editText);
    // The key is taken even when the game ends the input on hearing of the new text.
    if (!CallOut([&] { SetText(_editText); }, this)) return true;
    if (KeyListener* listener = _keyListener.get()) {
        const Lifeline::Watch app = WatchOf(Framework::GetApp());
        CallOutLast([&] {
            listener->OnKeyDown(this, key, mod, character, alphanumeric, CastMemberText::GetText());
            CheckKept(app, StepSite(kOnKeyDownKeepsApplication));
        });
    }
    return true;
}
