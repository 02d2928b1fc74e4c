#include "support/FrameOracle.h"

#include "support/FormatText.h"
#include "support/PrivateField.h"
#include "app/Framework.h"
#include "foundation/Color.h"
#include "foundation/Rectangle.h"
#include "foundation/WatchedPtr.h"
#include "media/Canvas.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CueListener.h"
#include "stage/ScreenTransition.h"
#include "stage/Script.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tyvo::test {

namespace {

bool g_checking = false;

// The repaint's surface outlives its oracle: an oracle often lives one game (the fuzzer's, a
// test's), and the next one of the same size and format takes the surface over instead of
// making 2 MB of fresh pages. Each check clears it whole before painting, so nothing of the
// game before shows through.
SDL_Surface* g_spareSurface = nullptr;

SDL_Surface* TakeSpareSurface(int w, int h, const SDL_PixelFormat* f) {
    SDL_Surface* s = g_spareSurface;
    if (s == nullptr || s->w != w || s->h != h || s->format->BitsPerPixel != f->BitsPerPixel ||
        s->format->Rmask != f->Rmask || s->format->Gmask != f->Gmask || s->format->Bmask != f->Bmask ||
        s->format->Amask != f->Amask)
        return SDL_CreateRGBSurface(0, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    g_spareSurface = nullptr;
    return s;
}

void KeepSpareSurface(SDL_Surface* s) {
    if (s == nullptr) return;
    if (g_spareSurface != nullptr) SDL_FreeSurface(g_spareSurface);
    ++s->refcount;  // the canvas that goes lets go of its reference only
    g_spareSurface = s;
}

// The screen numbers the fades it starts and keeps, to itself, the number of the running
// transition's own fade-out. The oracle reads both (support/PrivateField.h): a fade started
// after that one is the game's, forced in its place, and runs on where the transition goes.
struct FadeSerial {
    using Type = uint32_t AnimationManager::*;
};
struct TransitionFade {
    using Type = uint32_t AnimationManager::*;
};
// The last fade the screen started is one the game forced after its transition's own.
bool GameFadeAfterTransition(AnimationManager* screen) {
    return screen->*PrivateField<FadeSerial>::pointer != screen->*PrivateField<TransitionFade>::pointer;
}

// The behaviours' own fields, read through pointers to protected members (the oracle
// watches members of any class, so it cannot derive from them).
struct MemberFields : CastMember {
    static constexpr bool CastMember::*moving = &MemberFields::_moving;
    static constexpr bool CastMember::*useSpeed = &MemberFields::_useSpeed;
    static constexpr uint32_t CastMember::*moveStart = &MemberFields::_moveToStartTime;
    static constexpr uint32_t CastMember::*moveTime = &MemberFields::_moveTime;
    static constexpr bool CastMember::*fadingIn = &MemberFields::_fadingIn;
    static constexpr bool CastMember::*fadingOut = &MemberFields::_fadingOut;
    static constexpr uint32_t CastMember::*fadeStart = &MemberFields::_fadeStartTime;
    static constexpr uint32_t CastMember::*fadeTime = &MemberFields::_fadeTime;
    static constexpr bool CastMember::*scaling = &MemberFields::_scaling;
    static constexpr uint32_t CastMember::*scaleStart = &MemberFields::_scaleStart;
    static constexpr int CastMember::*scaleTime = &MemberFields::_scaleTime;
    static constexpr bool CastMember::*rotating = &MemberFields::_rotating;
    static constexpr bool CastMember::*continuous = &MemberFields::_continuous;
    static constexpr uint32_t CastMember::*rotationStart = &MemberFields::_rotationStart;
    static constexpr int CastMember::*rotatingMills = &MemberFields::_rotatingMills;
    static constexpr int CastMember::*nextState = &MemberFields::_nextState;
    static constexpr int CastMember::*stateDelay = &MemberFields::_stateDelay;
    static constexpr uint32_t CastMember::*stateSince = &MemberFields::_stateSince;
    static constexpr uint32_t CastMember::*timeCueStart = &MemberFields::_timeCueStart;
    static constexpr int CastMember::*timeCueDelay = &MemberFields::_timeCueDelay;
    static constexpr WatchedPtr<CueListener> CastMember::*cueListener = &MemberFields::_cueListener;
    static constexpr uint32_t CastMember::*curTime = &MemberFields::_curTime;
};

struct ScriptFields : Script {
    static constexpr int32_t Script::*nextState = &ScriptFields::_nextState;
    static constexpr int32_t Script::*delay = &ScriptFields::_delay;
    static constexpr uint32_t Script::*requestedAt = &ScriptFields::_requestedAt;
    static constexpr uint32_t Script::*now = &ScriptFields::_now;
    static constexpr WatchedPtr<Script> Script::*sub = &ScriptFields::_subScript;
    static constexpr bool Script::*heldByPause = &ScriptFields::_heldByPause;
};

std::string Describe(const Rectangle& r) { return FormatText("(%d, %d, %d, %d)", r.x, r.y, r.w, r.h); }

std::string Describe(CastMember* m) {
    std::string name = m->GetName();
    if (name.empty()) name = "member";
    return FormatText("%s [type %d, priority %d, %s, at %s]", name.c_str(), m->GetClassMemberType(), m->GetPriority(),
                  m->IsVisible() ? "visible" : "hidden", Describe(m->GetTotalScreenRect()).c_str());
}

// The colour bits of a pixel (the alpha byte of a screen surface means nothing).
Uint32 ReadPixel(const SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
        case 1: return *p;
        case 2: return *reinterpret_cast<const Uint16*>(p);
        case 3: return static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8 | static_cast<Uint32>(p[2]) << 16;
        default: return *reinterpret_cast<const Uint32*>(p);
    }
}

std::string DescribePixel(const SDL_Surface* s, Uint32 pixel) {
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return FormatText("(%d, %d, %d)", r, g, b);
}

// Locks a surface for reading while it lives.
class Locked {
public:
    explicit Locked(SDL_Surface* s) : _s(s) { _ok = !SDL_MUSTLOCK(s) || SDL_LockSurface(s) == 0; }
    ~Locked() {
        if (_ok && SDL_MUSTLOCK(_s)) SDL_UnlockSurface(_s);
    }
    bool Ok() const { return _ok && _s->pixels != nullptr; }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    SDL_Surface* _s;
    bool _ok;
};

enum Kind { kMove = 1, kFade, kScale, kTurn, kState, kTimeCue, kScreenFade, kTransition, kScript };

}  // namespace

template struct TakePrivateField<FadeSerial, &AnimationManager::_fadeSerial>;
template struct TakePrivateField<TransitionFade, &AnimationManager::_transitionFade>;

FrameOracle::FrameOracle(AnimationManager* screen) : _watched(screen) {}

FrameOracle::FrameOracle(Framework* app) : _watched(app) {}

FrameOracle::~FrameOracle() {
    if (_fresh != nullptr) KeepSpareSurface(_fresh->GetSurface());
    delete _fresh;
}

bool FrameOracle::Checking() { return g_checking; }

std::string FrameOracle::Check() {
    AnimationManager* screen = _watched.Get();
    if (screen == nullptr) return "";
    if (screen != _lastScreen) {
        // Another screen (the application made a new one): nothing seen before holds for it.
        _lastScreen = screen;
        _sawTransition = _sawFade = false;
        _overdue.clear();
    }
    std::string fault;
    if (_darkness) fault = CheckDarknessOf(screen);
    if (fault.empty() && _progress) fault = CheckProgressOf(screen);
    if (fault.empty() && _pixels) fault = CheckPixelsOf(screen);
    return fault;
}

// ---- Pixels ----------------------------------------------------------------------------

std::string FrameOracle::CheckPixelsOf(AnimationManager* screen) {
    Cast* cast = screen->GetCast();
    if (cast == nullptr || !screen->AllowedToRun() || screen->GetFrameCount() == 0) return "";
    // A transition draws from what the screen showed when it began, and the low-detail
    // fade darkens what the screen shows: neither can be painted afresh.
    if (screen->GetScreenTransition() != nullptr || cast->SpecialFade()) return "";
    Canvas* painted = screen->GetPaintCanvas();
    SDL_Surface* shown = painted != nullptr ? painted->GetSurface() : nullptr;
    if (shown == nullptr) return "";
    const int w = shown->w, h = shown->h;

    // What the next frame paints anyway.
    std::vector<Rectangle> pending;
    pending.reserve(painted->GetDirtyRects()->size() + cast->GetDirtyRects()->size() + cast->GetCastMembers()->size());
    for (std::vector<Rectangle*>* list : {painted->GetDirtyRects(), cast->GetDirtyRects()})
        for (Rectangle* r : *list)
            if (r != nullptr) pending.push_back(*r);
    for (CastMember* m : *cast->GetCastMembers())
        if (m->IsDirty() && m->IsVisible()) pending.push_back(m->GetTotalScreenRect());
    for (const Rectangle& r : pending)
        if (r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h) return "";

    if (_fresh == nullptr || _fresh->GetSurface() == nullptr || _fresh->GetW() != w || _fresh->GetH() != h ||
        _fresh->GetSurface()->format->BitsPerPixel != shown->format->BitsPerPixel) {
        delete _fresh;
        SDL_Surface* s = TakeSpareSurface(w, h, shown->format);
        if (s == nullptr) return "";
        _fresh = new Canvas(s);
        _fresh->SetName("frame oracle");
    }

    // The repaint, as the cast paints a frame where everything is dirty.
    g_checking = true;
    const Lifeline::Watch castAlive = cast->Watched();
    const Lifeline::Watch screenAlive = screen->Watched();
    Rectangle all(0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h));
    _fresh->SetClipRect(nullptr);
    _fresh->Clear(Color(0, 0, 0, 255));
    cast->PaintBackground(_fresh, &all);
    const std::vector<CastMember*> members(*cast->GetCastMembers());
    const bool overlay = cast->OverlayOn() && screen->GetFadeCanvas() != nullptr;
    bool overlayDrawn = false;
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (!castAlive.Alive() || !screenAlive.Alive()) break;
        CastMember* m = *it;
        if (!cast->Contains(m)) continue;
        if (!overlayDrawn && overlay && m->GetPriority() < cast->GetFadePriority()) {
            cast->BlitFadeCanvas(_fresh, &all);
            overlayDrawn = true;
        }
        if (m->IsVisible()) {
            _fresh->SetClipRect(nullptr);
            m->Update(_fresh, &all);
        }
    }
    if (castAlive.Alive() && screenAlive.Alive()) {
        if (!overlayDrawn && overlay) cast->BlitFadeCanvas(_fresh, &all);
        CastMember* cursor = screen->IsPrimary() ? cast->GetCursor() : nullptr;
        if (cursor != nullptr && cursor->IsVisible()) {
            _fresh->SetClipRect(nullptr);
            cursor->Paint(_fresh, nullptr);
        }
    }
    g_checking = false;
    // A member's Paint is the game's: it may have ended the screen or the cast.
    if (!castAlive.Alive() || !screenAlive.Alive()) return "";
    _fresh->SetClipRect(nullptr);

    SDL_Surface* fresh = _fresh->GetSurface();
    Locked lockShown(shown), lockFresh(fresh);
    if (!lockShown.Ok() || !lockFresh.Ok()) return "";
    const SDL_PixelFormat* f = shown->format;
    Uint32 mask = f->Rmask | f->Gmask | f->Bmask;
    if (mask == 0) mask = 0xFFFFFFFFu;

    // Most checks find the two equal to the byte: one comparison of the whole says so (the
    // rows one by one cost a call each, and the fuzzer's build hooks every call).
    if (shown->pitch == fresh->pitch &&
        std::memcmp(shown->pixels, fresh->pixels, static_cast<size_t>(shown->pitch) * static_cast<size_t>(h)) == 0)
        return "";

    // Pixels that differ outside the pending areas, by 8x8 tile (the tiles' table made at the
    // first row that differs: most checks find none).
    const int tile = 8, tw = (w + tile - 1) / tile, th = (h + tile - 1) / tile;
    std::vector<char> differs;
    int firstX = -1, firstY = -1;
    std::vector<std::pair<int, int>> skip;  // pending spans of the row
    const size_t rowBytes = static_cast<size_t>(w) * f->BytesPerPixel;
    for (int y = 0; y < h; ++y) {
        // Most rows are equal to the byte.
        if (std::memcmp(static_cast<const Uint8*>(shown->pixels) + y * shown->pitch,
                        static_cast<const Uint8*>(fresh->pixels) + y * fresh->pitch, rowBytes) == 0)
            continue;
        if (differs.empty()) differs.assign(static_cast<size_t>(tw) * th, 0);
        skip.clear();
        for (const Rectangle& r : pending)
            if (y >= r.y && y < r.y + r.h && r.w > 0) skip.push_back({r.x, r.x + r.w});
        for (int x = 0; x < w; ++x) {
            bool pendingHere = false;
            for (const auto& s : skip)
                if (x >= s.first && x < s.second) {
                    pendingHere = true;
                    x = s.second - 1;
                    break;
                }
            if (pendingHere) continue;
            if ((ReadPixel(shown, x, y) & mask) == (ReadPixel(fresh, x, y) & mask)) continue;
            differs[static_cast<size_t>(y / tile) * tw + x / tile] = 1;
            if (firstX < 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (firstX < 0) return "";

    // The first differing rectangle: the tiles joined to the first differing pixel's tile.
    int left = firstX / tile, right = left, top = firstY / tile, bottom = top;
    std::vector<char> seen(differs.size(), 0);
    std::vector<std::pair<int, int>> todo{{left, top}};
    seen[static_cast<size_t>(top) * tw + left] = 1;
    while (!todo.empty()) {
        const auto [tx, ty] = todo.back();
        todo.pop_back();
        left = std::min(left, tx), right = std::max(right, tx), top = std::min(top, ty), bottom = std::max(bottom, ty);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = tx + dx, ny = ty + dy;
                if (nx < 0 || ny < 0 || nx >= tw || ny >= th) continue;
                const size_t i = static_cast<size_t>(ny) * tw + nx;
                if (differs[i] && !seen[i]) {
                    seen[i] = 1;
                    todo.push_back({nx, ny});
                }
            }
    }
    Rectangle area(static_cast<int16_t>(left * tile), static_cast<int16_t>(top * tile),
                   static_cast<int16_t>(std::min(w, (right + 1) * tile) - left * tile),
                   static_cast<int16_t>(std::min(h, (bottom + 1) * tile) - top * tile));
    std::string fault = "frame oracle: the screen differs from a full repaint in " + Describe(area) + ": at (" +
                        std::to_string(firstX) + ", " + std::to_string(firstY) + ") it shows " +
                        DescribePixel(shown, ReadPixel(shown, firstX, firstY)) + " where a repaint gives " +
                        DescribePixel(fresh, ReadPixel(fresh, firstX, firstY)) + "; members over it:";
    int over = 0;
    for (CastMember* m : *cast->GetCastMembers())
        if (m->GetTotalScreenRect().Intersects(area)) {
            fault += (over++ == 0 ? " " : "; ") + Describe(m);
        }
    if (over == 0) fault += " none";
    fault += FormatText("; background %s", cast->GetBackground() != nullptr ? "set" : "none");
    return fault;
}

// ---- No dark screen without a reason ---------------------------------------------------

std::string FrameOracle::CheckDarknessOf(AnimationManager* screen) {
    Cast* cast = screen->GetCast();
    const int alpha = screen->GetMasterAlpha();
    const bool fading = screen->FadingIn() || screen->FadingOut();
    ScreenTransition* transition = screen->GetScreenTransition();
    std::string fault;
    if (transition != nullptr && screen->FadingOut()) {
        // Running: the fade-out it rides on is under way.
        _sawTransition = true;
    } else if (_sawTransition && transition == nullptr) {
        _sawTransition = false;
        // (Whether its picture became the background is the transition's own affair: a
        // game's kind may leave the background alone.) A fade the game forced in place of
        // the transition's own runs on when the transition is deleted, and the screen stands
        // where that fade went.
        const bool gameFade = GameFadeAfterTransition(screen) && alpha == screen->GetFadeTargetAlpha();
        if (!fading && alpha != 255 && !gameFade)
            fault = FormatText("frame oracle: dark screen: a screen transition ended and left the master alpha at %d, "
                           "not 255",
                           alpha);
    }
    if (fault.empty() && _sawFade && !fading && transition == nullptr && alpha < screen->GetFadeTargetAlpha())
        fault = FormatText("frame oracle: dark screen: a screen fade to %d ended at master alpha %d",
                       screen->GetFadeTargetAlpha(), alpha);
    _sawFade = fading;
    if (fault.empty() && cast != nullptr && transition == nullptr && cast->GetAlpha() != alpha)
        fault = FormatText("frame oracle: dark screen: the cast's overlay stands at alpha %d, the screen's master alpha "
                       "at %d",
                       cast->GetAlpha(), alpha);
    return fault;
}

// ---- Progress --------------------------------------------------------------------------

std::string FrameOracle::Overdue(const void* who, int kind, uint32_t since, const std::string& what) {
    const auto key = std::make_tuple(who, kind, since);
    auto it = _overdue.find(key);
    const int count = (it == _overdue.end() ? 0 : it->second) + 1;
    _overdueNext[key] = count;
    return count >= _grace ? "frame oracle: no progress: " + what : "";
}

std::string FrameOracle::CheckScript(Script* script, int depth, bool paused) {
    if (script == nullptr || depth > 8) return "";
    // A change the screen's pause holds waits for its end (the time oracle sees to that).
    if (paused && script->*ScriptFields::heldByPause)
        return CheckScript((script->*ScriptFields::sub).get(), depth + 1, paused);
    const int32_t next = script->*ScriptFields::nextState;
    const int32_t delay = script->*ScriptFields::delay;
    const uint32_t at = script->*ScriptFields::requestedAt;
    const int32_t elapsed = static_cast<int32_t>((script->*ScriptFields::now) - at);
    std::string fault;
    if (delay >= 1 && elapsed >= delay)
        fault = Overdue(script, kScript, at,
                        FormatText("the script %s holds a change to state %d asked for %d ms ago with a delay of %d ms",
                               script->GetName().c_str(), next, elapsed, delay));
    else if (delay < 1 && next != -1)
        fault = Overdue(script, kScript, at,
                        FormatText("the script %s holds a change to state %d with a delay of %d ms, which never fires",
                               script->GetName().c_str(), next, delay));
    if (!fault.empty()) return fault;
    return CheckScript((script->*ScriptFields::sub).get(), depth + 1, paused);
}

std::string FrameOracle::CheckProgressOf(AnimationManager* screen) {
    _overdueNext.clear();
    std::string fault;
    auto note = [&](const std::string& f) {
        if (fault.empty()) fault = f;
    };
    // The screen's fade and transition. A screen with no cast stands still: its fade moves
    // only in a frame with a cast to darken, and a scheduled transition begins only between
    // the cast's painting passes, so both wait for the next cast the game sets (which moves
    // them in its first frame) and are not overdue meanwhile.
    const bool standing = screen->GetCast() == nullptr;
    if (!standing && (screen->FadingIn() || screen->FadingOut()) && screen->GetFadePercentage() >= 1.0f)
        note(Overdue(screen, kScreenFade, static_cast<uint32_t>(screen->GetFadeTargetAlpha()),
                     FormatText("the screen fade to %d has run its time and goes on (master alpha %d)",
                            screen->GetFadeTargetAlpha(), screen->GetMasterAlpha())));
    // A running transition rides a fade, its fade-out or one the game forced in its place
    // (up or down), whose arrival ends it; with none it stays for good.
    if (!standing && screen->GetScreenTransition() != nullptr && !screen->FadingOut() && !screen->FadingIn())
        note(Overdue(screen, kTransition, 0,
                     FormatText("a screen transition stays on the screen with no fade to carry it (master alpha %d)",
                            screen->GetMasterAlpha())));
    note(CheckScript(screen->GetScript(), 0, screen->PauseMode()));

    // The members' behaviours, on each member's own frame time: a member that is not
    // animated (paused, or off the screen) has no time passing.
    Cast* cast = screen->GetCast();
    if (cast != nullptr && !(screen->PauseMode())) {
        for (CastMember* m : *cast->GetCastMembers()) {
            const uint32_t now = m->*MemberFields::curTime;
            auto past = [now](uint32_t start, int64_t time) {
                return static_cast<int64_t>(static_cast<int32_t>(now - start)) > std::max<int64_t>(time, 0);
            };
            // Described only for a report: a frame checks every member, and a text for each
            // cost more than the rest of the rule.
            std::string described;
            auto who = [&]() -> const std::string& {
                if (described.empty()) described = Describe(m);
                return described;
            };
            if (m->*MemberFields::moving && !(m->*MemberFields::useSpeed) &&
                past(m->*MemberFields::moveStart, m->*MemberFields::moveTime))
                note(Overdue(m, kMove, m->*MemberFields::moveStart,
                             FormatText("a move of %u ms has run its time and goes on: ", m->*MemberFields::moveTime) + who()));
            if ((m->*MemberFields::fadingIn || m->*MemberFields::fadingOut) &&
                past(m->*MemberFields::fadeStart, m->*MemberFields::fadeTime))
                note(Overdue(m, kFade, m->*MemberFields::fadeStart,
                             FormatText("a fade of %u ms has run its time and goes on: ", m->*MemberFields::fadeTime) + who()));
            // A hidden member holds its scale and its turn where they are: they go on when it is shown.
            const bool shown = m->IsVisible();
            if (shown && m->*MemberFields::scaling && past(m->*MemberFields::scaleStart, m->*MemberFields::scaleTime))
                note(Overdue(m, kScale, m->*MemberFields::scaleStart,
                             FormatText("a scale of %d ms has run its time and goes on: ", m->*MemberFields::scaleTime) + who()));
            if (shown && m->*MemberFields::rotating && !(m->*MemberFields::continuous) &&
                past(m->*MemberFields::rotationStart, m->*MemberFields::rotatingMills))
                note(Overdue(m, kTurn, m->*MemberFields::rotationStart,
                             FormatText("a turn of %d ms has run its time and goes on: ", m->*MemberFields::rotatingMills) +
                                 who()));
            const int delay = m->*MemberFields::stateDelay;
            const int next = m->*MemberFields::nextState;
            if (delay >= 1 && past(m->*MemberFields::stateSince, delay - 1))
                note(Overdue(m, kState, m->*MemberFields::stateSince,
                             FormatText("a change to state %d after %d ms has not fired: ", next, delay) + who()));
            else if (delay < 1 && next != -1)
                note(Overdue(m, kState, m->*MemberFields::stateSince,
                             FormatText("a change to state %d with a delay of %d ms never fires: ", next, delay) + who()));
            const int cue = m->*MemberFields::timeCueDelay;
            if (cue > 0 && (m->*MemberFields::cueListener) && past(m->*MemberFields::timeCueStart, cue - 1))
                note(Overdue(m, kTimeCue, m->*MemberFields::timeCueStart,
                             FormatText("a time cue after %d ms has not come: ", cue) + who()));
        }
    }
    _overdue.swap(_overdueNext);
    return fault;
}

}  // namespace tyvo::test
