#include "stage/Cast.h"

#include "app/ConfigFileGame.h"
#include "app/Framework.h"
#include "dialogs/CastMemberDialog.h"
#include "foundation/CallOut.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "media/ImageResources.h"
#include "media/SDL_VideoWrapper.h"
#include "shell/AppScript.h"
#include "stage/AnimationManager.h"
#include "stage/CastMember.h"
#include "stage/CastMemberText.h"
#include "stage/DialogAttachListener.h"
#include "stage/InputCatcher.h"
#include "stage/Receiver.h"
#include "stage/ScreenTransition.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

// Addresses go to the log as 32-bit numbers: the log lines were made for 32-bit builds.
unsigned Addr(const void* p) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p)); }

template <typename T>
bool Holds(const std::vector<T*>& v, const T* p) {
    return p != nullptr && std::find(v.begin(), v.end(), p) != v.end();
}

// Offers a press at (x, y) to the visible members taking input under it, front to back,
// until one takes it. The walk goes over a copy: a member's hook may re-sort or shrink
// the list, and a member already gone is passed over.
template <typename Offer>
bool FirstTaker(const std::vector<CastMember*>& members, int x, int y, Offer offer) {
    const std::vector<CastMember*> walk(members);
    for (CastMember* m : walk) {
        if (!Holds(members, m)) continue;
        if (m->IsVisible() && m->AllowInput() && m->Contains(x, y) && offer(m)) return true;
    }
    return false;
}

template <typename T>
void EraseFirst(std::vector<T*>& v, const T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}

bool HasInputFocus() {
    Framework* app = Framework::GetApp();
    return app == nullptr || app->HasInputFocus();
}

bool HighDetail() {
    Framework* app = Framework::GetApp();
    return app == nullptr || app->GetHighDetail();
}

}  // namespace

Cast::Cast(AnimationManager* manager, Canvas* fadeCanvas)
    : Debug("Cast"), _manager(manager), _fadeCanvas(fadeCanvas), _stripColor(0, 0, 0, 255) {
    _castAlpha = manager != nullptr ? manager->GetMasterAlpha() : 255;
    _specialFade = true;
    if (manager != nullptr) manager->AddCast(this);
}

Cast::~Cast() {
    EndAnimationCycle();
    // The cursor belongs to the application and may outlive the cast: it must not keep a
    // pointer to it for its own deletion.
    if (_cursor != nullptr && _cursor->GetCast() == this) _cursor->SetCast(nullptr);
    _fadeCanvas = nullptr;
    // No screen may show (or swap to) a cast that is gone: neither its own nor any other
    // that was handed it.
    if (_manager != nullptr) _manager->ForgetCast(this);
    std::vector<AnimationManager*> screens;
    screens.swap(_screens);
    for (AnimationManager* screen : screens) screen->ForgetCast(this);
    // The shell keeps pointers to the dialogs it showed; a cast going away with one of
    // them tells the shell first, so none is left pointing at freed memory.
    Framework* app = Framework::GetApp();
    DestroyCastMembers(app != nullptr ? dynamic_cast<AppScript*>(app->GetScript()) : nullptr);
    // A background built from a key is the cast's and goes with it; an image handed over
    // and still shown stays its giver's, who may show it elsewhere.
    if (_ownsBackground) DeleteBackground();
    ImageResources::Unlock(_backgroundKey);
    DeleteZoomedBackground();
}

// ---- Membership --------------------------------------------------------------------

void Cast::Add(CastMember* member) {
    if (member == nullptr || Holds(_members, member)) return;
    if (member->GetClassMemberType() == CMT_CURSOR) {
        SetCursor(member);
        member->JoinedCast(this);
        return;
    }
    const int p = member->GetPriority();
    auto it = std::find_if(_members.begin(), _members.end(), [p](CastMember* m) { return m->GetPriority() >= p; });
    _members.insert(it, member);
    ++_membershipChanges;
    member->JoinedCast(this);
    member->Repaint();
}

void Cast::ForgetInputState(CastMember* member) {
    if (_dragMember == member) _dragMember = nullptr;
    if (_trackMember == member) _trackMember = nullptr;
    if (_mouseOverMember == member) _mouseOverMember = nullptr;
    if (_hoverMember == member) {
        // Its tooltip would otherwise stay up for good: once the member is deleted nothing
        // is left that could take it down.
        _hoverMember = nullptr;
        member->OnMouseHoverEnded();
    }
    if (_joystickOverMember == member) _joystickOverMember = nullptr;
    const void* m = member;
    if (static_cast<const void*>(_dialog) == m) _dialog = nullptr;
    if (static_cast<const void*>(_stackedDialog) == m) _stackedDialog = nullptr;
    if (static_cast<const void*>(_pressedDialog) == m) _pressedDialog = nullptr;
    if (static_cast<const void*>(_fpsText) == m) _fpsText = nullptr;
}

void Cast::Remove(CastMember* member, bool quiet) {
    // A cursor leaving for another cast (or none) gives up its slot here too.
    if (member != nullptr && _cursor == member) _cursor = nullptr;
    if (!Holds(_members, member)) return;
    EraseFirst(_members, member);
    ++_membershipChanges;
    member->LeftCast(this);
    // A member that leaves must not stay behind in an input slot: it may be deleted at the
    // end of the frame and the next release or drag would reach freed memory.
    ForgetInputState(member);
    if (quiet) return;
    Rectangle* r = new Rectangle(member->GetTotalScreenRect());
    if (!AddDirtyRect(r)) delete r;
    if (!Holds(_removed, member)) _removed.push_back(member);
    member->removalCast = this;
}

void Cast::ShownOn(AnimationManager* screen) {
    if (screen != nullptr && screen != _manager && !Holds(_screens, screen)) _screens.push_back(screen);
}

void Cast::ForgetManager(AnimationManager* manager) {
    if (manager == nullptr) return;
    EraseFirst(_screens, manager);
    if (manager != _manager) return;
    _manager = nullptr;
    _fadeCanvas = nullptr;  // the screen's, gone with it
    for (CastMember* m : _members) m->ForgetAnimationManager(manager);
    for (CastMember* m : _removed) m->ForgetAnimationManager(manager);
    if (_cursor != nullptr) _cursor->ForgetAnimationManager(manager);
}

void Cast::Forget(CastMember* member) {
    ++_membershipChanges;
    EraseFirst(_members, member);
    EraseFirst(_removed, member);
    ForgetInputState(member);
    if (_cursor == member) _cursor = nullptr;
}

bool Cast::Contains(CastMember* member) { return Holds(_members, member); }

bool Cast::RemovedMembersContains(CastMember* member) { return Holds(_removed, member); }

int Cast::Size() { return static_cast<int>(_members.size()); }

void Cast::RemoveAll() {
    ++_membershipChanges;
    for (CastMember* m : _members) {
        Rectangle* r = new Rectangle(m->GetTotalScreenRect());
        if (!AddDirtyRect(r)) delete r;
        ForgetInputState(m);
        m->LeftCast(this);
        if (!Holds(_removed, m)) _removed.push_back(m);
        m->removalCast = this;
    }
    _members.clear();
    _hoverMember = nullptr;
    _fpsText = nullptr;
}

void Cast::SafeDelete(CastMember* member) {
    if (member == nullptr) return;
    if (Holds(_members, member)) {
        member->DeleteOnRemovedFromCast(true);
        const bool tracked = member == _trackMember;
        const bool dragged = member == _dragMember;
        member->SetCast(nullptr);
        // SetCast took it out of every slot; the press it held still has to end.
        if (tracked) member->CancelTracking();
        if (dragged) member->CancelDragging();
        _trackMember = _trackMember == member ? nullptr : _trackMember;
        _dragMember = _dragMember == member ? nullptr : _dragMember;
    } else if (Holds(_removed, member)) {
        // Already removed this frame: mark it, so it is deleted exactly once at the end of
        // the frame instead of leaking.
        member->DeleteOnRemovedFromCast(true);
    } else {
        delete member;
    }
}

void Cast::EndAnimationCycle() {
    if (_removed.empty()) return;
    ++_membershipChanges;
    std::vector<CastMember*> queue;
    queue.swap(_removed);
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        CastMember* m = *it;
        m->removalCast = nullptr;
        try {
            m->RemovedFromCast();
        } catch (...) {
            if (Verbose())
                DebugVar2(0, "WARNING: Exception in RemovedFromCast trying to use an object already deleted - 0x%x",
                          Addr(m));
            Debug::DebugFlush();
        }
    }
}

void Cast::DestroyCastMembers(AppScript* script) {
    _receivers.clear();
    _restrictedReceivers.clear();
    _dragMember = _trackMember = _mouseOverMember = _hoverMember = _joystickOverMember = nullptr;
    ++_membershipChanges;
    if (!_members.empty()) {
        std::vector<CastMember*> doomed;
        doomed.swap(_members);
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
            if (script != nullptr) script->OptionsRulesCheck(*it);
            try {
                delete *it;
            } catch (...) {
                if (Verbose())
                    DebugVar2(0,
                              "WARNING: In Cast DestroyCastMembers, exception probably due to deleting an already "
                              "deleted pointer. %d",
                              static_cast<int>(Addr(*it)));
                Debug::DebugFlush();
            }
        }
    }
    ClearDirtyRects(true);
    _dialog = _stackedDialog = nullptr;
    _fpsText = nullptr;
}

void Cast::Start() {
    _mouseOverMember = _joystickOverMember = nullptr;
    _showFps = false;
    _fpsWindowStart = 0;
    _fps = 0;
    _framesInWindow = 0;
}

void Cast::Stop() {
    if (_hoverMember != nullptr) _hoverMember->OnMouseHoverEnded();
    _hoverMember = nullptr;
}

int Cast::Animate(unsigned int now, bool paused, int averageFps) {
    // The walk's list is the cast's scratch list, taken for the walk (a walk nested in a
    // member's Animate would find it empty and make its own).
    std::vector<CastMember*> walk;
    walk.swap(_animateWalk);
    walk.assign(_members.rbegin(), _members.rend());
    const uint32_t changes = _membershipChanges;
    const bool guard = Framework::GameSetting(&ConfigFileGame::usecastanimatetrycatch, 1) != 0;
    // A member's cue may end the level by deleting this cast: the walk stops there.
    const Lifeline::Watch life = _lifeline.Watched();
    for (CastMember* m : walk) {
        if (life.Gone()) return 0;
        // A member deleted by an earlier member of this walk has left both lists (while
        // nothing changed, every member is still there).
        if (changes != _membershipChanges && !Holds(_members, m) && !Holds(_removed, m)) continue;
        if (paused && m->Pauseable()) continue;
        if (m->GetCast() == nullptr) continue;
        if (!guard) {
            m->Animate(now);
            continue;
        }
        try {
            m->Animate(now);
        } catch (...) {
            if (Verbose())
                DebugVar2(-1, "WARNING: In Cast Animate, uninitialized cast member caused an exception.  %d",
                          static_cast<int>(Addr(m)));
            Debug::DebugFlush();
        }
    }
    if (life.Gone()) return 0;
    walk.clear();
    _animateWalk.swap(walk);
    const uint32_t ticks = AnimationManager::Ticks();
    if (_fpsWindowStart == 0) _fpsWindowStart = ticks;
    ++_framesInWindow;
    int result = 0;
    if (ticks - _fpsWindowStart > 500) {
        _fpsWindowStart = ticks;
        _fps = _framesInWindow * 2;
        _framesInWindow = 0;
        result = _fps;
    }
    if (_showFps && result > 0 && _fpsText != nullptr && _fpsText->IsVisible()) {
        char text[64];
        std::snprintf(text, sizeof(text), "FPS: %d, Ave: %d", result, averageFps);
        _fpsText->SetText(text);
    }
    if (!_specialFade && _cursor != nullptr) {
        _cursor->MarkDirty();
        _cursor->Animate(now);
    }
    return result;
}

void Cast::ShowFPS(bool show, Font* font) {
    if (font == nullptr) return;
    _showFps = show;
    if (show) {
        if (_fpsText == nullptr) {
            const Color grey(192, 192, 192, 255);
            _fpsText = new CastMemberText(this, "FPS: ", font, grey, grey, Color(0, 0, 0, 255), 250, 20, 10, 0);
            _fpsText->SetName("fps");
        }
        _fpsText->Show();
    } else if (_fpsText != nullptr) {
        _fpsText->Hide();
    }
}

void Cast::OnPause() {
    for (CastMember* m : _members) {
        if (m->Pauseable() && m->GetHideOnPause() && m->IsVisible()) {
            m->hiddenByPause = true;
            m->Hide();
        }
    }
    for (CastMember* m : std::vector<CastMember*>(_members)) m->OnPause();
}

void Cast::OnResume() {
    for (CastMember* m : _members) {
        if (m->hiddenByPause) {
            m->hiddenByPause = false;
            m->Show();
        }
    }
    for (CastMember* m : std::vector<CastMember*>(_members)) m->OnResume();
}

void Cast::AdjustPauseTimes(unsigned int ms) {
    for (CastMember* m : std::vector<CastMember*>(_members)) m->AdjustPauseTimes(ms);
}

void Cast::HideVisible(int ms) {
    for (CastMember* m : _members) {
        if (!m->IsVisible() || m->hiddenByCast) continue;
        if (ms != 0) {
            m->savedAlpha = m->GetAlpha();
            m->FadeHide(static_cast<unsigned>(ms), nullptr);
        } else {
            m->Hide();
        }
        m->hiddenByCast = true;
    }
}

void Cast::RestoreHidden(int ms) {
    for (CastMember* m : _members) {
        if (m->IsVisible() || !m->hiddenByCast) continue;
        if (ms == 0)
            m->Show();
        else
            m->FadeShow(m->savedAlpha, static_cast<unsigned>(ms), nullptr);
        m->hiddenByCast = false;
    }
}

bool Cast::IsMoving() {
    for (CastMember* m : _members)
        if (m->IsMoving()) return true;
    return false;
}

void Cast::SetCursor(CastMember* cursor) { _cursor = cursor; }

void Cast::Dump() {
    DebugVar2(0, "START Cast::Dump, Cast Name: %s, Cast Size: %d", GetName().c_str(), Size());
    for (CastMember* m : _members)
        DebugVar2(0, "CastMember Name: %s, visible: %d", m->GetName().c_str(), m->IsVisible() ? 1 : 0);
    DebugVar2(0, "END Cast::Dump");
    Debug::DebugFlush();
}

bool Cast::StartFullScreenFlashMovie(std::string, FlashLevel, bool, int, int) { return false; }

// ---- Dirty list ----------------------------------------------------------------------

bool Cast::AddDirtyRect(Rectangle* r) {
    if (r == nullptr || !r->OnScreen()) return false;
    r->repaintCount = 2;
    _dirtyRects.push_back(r);
    _spareRects.KeepRoomFor(_dirtyRects.size());
    return true;
}

void Cast::AddDirtyRect(short x, short y, short w, short h) {
    Rectangle* r = NewRect(Rectangle(x, y, w, h));
    if (!AddDirtyRect(r)) RecycleRect(r);
}

Rectangle* Cast::NewRect(const Rectangle& r) { return _spareRects.New(r, _dirtyRects.size()); }

void Cast::RecycleRect(Rectangle* r) {
    if (_spareRects.Recycle(r)) return;
    try {
        delete r;
    } catch (...) {
        if (Verbose()) DebugVar2(-1, "WARNING: In Cast ClearDirtyRects, delete rect caused an exception.");
        Debug::DebugFlush();
    }
}

void Cast::ClearDirtyRects(bool dropAll) {
    _carriedRects.clear();
    for (Rectangle* r : _dirtyRects) {
        r->repaintCount = static_cast<int16_t>(dropAll ? 0 : r->repaintCount - 1);
        if (r->repaintCount > 0) {
            _carriedRects.push_back(r);
            continue;
        }
        RecycleRect(r);
    }
    _dirtyRects.clear();
    if (!dropAll) _dirtyRects.swap(_carriedRects);
    _carriedRects.clear();
}

int Cast::MarkMoreDirty(Rectangle* r) {
    int marked = 0;
    for (CastMember* m : _members) {
        if (m->IsVisible() && !m->IsDirty() && m->GetTotalScreenRect().Intersects(*r)) {
            m->MarkDirty();
            ++marked;
        }
    }
    return marked;
}

// ---- Background ----------------------------------------------------------------------

void Cast::RepaintAll() {
    if (_manager != nullptr) _manager->RepaintAll(false);
}

void Cast::SetBackground(Image* image) {
    if (_background != nullptr) RepaintAll();
    // The cast only deletes what it built itself from a key.
    if (_ownsBackground) {
        delete _background;
        ImageResources::Unlock(_backgroundKey);
        _backgroundKey.clear();
    }
    _background = image;
    _ownsBackground = false;
    if (image != nullptr) RepaintAll();
}

void Cast::SetBackground(const std::string& key) {
    if (_background != nullptr) {
        RepaintAll();
        if (_background != _keptBackground) delete _background;
        _background = nullptr;
    }
    ImageResources::Unlock(_backgroundKey);
    _backgroundKey = key;
    ImageResource* sheet = ImageResources::Get(key);
    ImageResources::Lock(key);
    _background = new Image(sheet, 0, 0, false, false);
    _ownsBackground = true;
    RepaintAll();
}

void Cast::SetBackground(const std::string&, int) {}

void Cast::DeleteBackground() {
    ImageResources::Unlock(_backgroundKey);
    _backgroundKey.clear();
    if (_background != nullptr) {
        RepaintAll();
        if (_background != _keptBackground) delete _background;
        _background = nullptr;
    }
    _ownsBackground = false;
}

void Cast::SetKeptBackground(Image* image) {
    SetBackground(image);
    _keptBackground = image;
}

void Cast::SetBackgroundOffset(int offset, Color& colour) {
    _backgroundOffset = offset;
    _stripColor = colour;
}

void Cast::DeleteZoomedBackground() {
    if (_zoomedBackground != nullptr) SDL_FreeSurface(_zoomedBackground);
    _zoomedBackground = nullptr;
}

void Cast::ZoomBackground(float scale, int x, int y) {
    DeleteZoomedBackground();
    _zoomX = _zoomY = 0;
    if (scale != 1.0f && _background != nullptr && _background->GetCanvas() != nullptr) {
        _zoomedBackground = _background->GetCanvas()->SuperZoomSurface(0, scale, scale, true);
        _zoomX = x;
        _zoomY = y;
    }
    RepaintAll();
}

void Cast::PaintBackground(Canvas* canvas, Rectangle* r) {
    if (canvas == nullptr || r == nullptr) return;
    // The clip saved and restored is the painted canvas's own: the screen buffer must not
    // end up with the video surface's clip.
    if (_zoomedBackground != nullptr) {
        Rectangle saved = canvas->GetClipRect();
        canvas->SetClipRect(r);
        SDL_Rect src = {static_cast<Sint16>(_zoomX), static_cast<Sint16>(_zoomY),
                        static_cast<Uint16>(_zoomedBackground->w), static_cast<Uint16>(_zoomedBackground->h)};
        SDL_Rect dst = {0, 0, static_cast<Uint16>(canvas->GetW()), static_cast<Uint16>(canvas->GetH())};
        SDL_VideoWrapper::SDL_BlitSurfaceWrapper(_zoomedBackground, &src, canvas->GetSurface(), &dst);
        canvas->SetClipRect(saved);
        return;
    }
    if (_background == nullptr) return;
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(r);
    const int s = Framework::GameSetting(&ConfigFileGame::scrollbackground, 0);
    Canvas* bg = _background->GetCanvas();
    // A value of 0 or below from the player's file means no scrolling.
    if (s > 0 && bg != nullptr) {
        const uint32_t period = static_cast<uint32_t>(s) * 600u;
        // The screen's tick reading is SDL's tick count (tests may set it).
        const int offset = static_cast<int>((AnimationManager::Ticks() % period) * 600u / period);
        SDL_Rect src1 = {0, 0, 800, static_cast<Uint16>(600 - offset)};
        SDL_Rect dst1 = {0, static_cast<Sint16>(offset), 800, static_cast<Uint16>(600 - offset)};
        SDL_VideoWrapper::SDL_BlitSurfaceWrapper(bg->GetSurface(), &src1, canvas->GetSurface(), &dst1);
        SDL_Rect src2 = {0, static_cast<Sint16>(600 - offset), 800, static_cast<Uint16>(offset)};
        SDL_Rect dst2 = {0, 0, 800, static_cast<Uint16>(offset)};
        SDL_VideoWrapper::SDL_BlitSurfaceWrapper(bg->GetSurface(), &src2, canvas->GetSurface(), &dst2);
    } else {
        if (_backgroundOffset > 0) canvas->FillRect(*r, _stripColor);
        _background->Blit(canvas, 0, _backgroundOffset);
    }
    canvas->SetClipRect(saved);
}

// ---- Members and cursor ------------------------------------------------------------------

void Cast::Paint(Canvas* canvas, bool allDirty, int lowest, int highest) {
    std::vector<Rectangle*>& rects = *canvas->GetDirtyRects();
    _specialFade = FadeSpecial(canvas);
    bool overlayDrawn = false;
    std::vector<CastMember*> walk;
    walk.swap(_paintWalk);
    walk.assign(_members.begin(), _members.end());
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        CastMember* m = *it;
        const int p = m->GetPriority();
        if (_specialFade && p >= _fadePriority) continue;
        if (!overlayDrawn && _overlayOn && _fadeCanvas != nullptr && p < _fadePriority) {
            for (Rectangle* r : rects)
                if (r != nullptr) BlitFadeCanvas(canvas, r);
            overlayDrawn = true;
        }
        if (p >= lowest && p <= highest) {
            for (Rectangle* r : rects) {
                if (r != nullptr && m->UpdateIfNeeded(canvas, r, allDirty)) break;
            }
            m->ResetDirty();
        }
    }
    if (!overlayDrawn && _overlayOn && _fadeCanvas != nullptr)
        for (Rectangle* r : rects)
            if (r != nullptr) BlitFadeCanvas(canvas, r);
    walk.clear();
    _paintWalk.swap(walk);
}

void Cast::AddCursorDirty() {
    if (_specialFade || _cursor == nullptr || !_cursor->IsVisible()) return;
    Rectangle& s = _cursor->GetScaledRect();
    if (s.IsEmpty() || !s.OnScreen()) return;
    AddDirtyRect(s.x, s.y, s.w, s.h);
}

void Cast::PaintCursor(Canvas* canvas, bool) {
    if (_specialFade || _cursor == nullptr || !_cursor->IsVisible()) return;
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(nullptr);
    _cursor->Paint(canvas, nullptr);
    AddCursorDirty();
    canvas->SetClipRect(saved);
}

// ---- Fade overlay --------------------------------------------------------------------

void Cast::SetFadeColor(Color colour) {
    if (_fadeCanvas != nullptr) _fadeCanvas->Clear(colour);
    if (_overlayOn) RepaintAll();
}

void Cast::SetFadePriority(int priority) {
    _fadePriority = priority;
    if (_overlayOn) RepaintAll();
}

void Cast::AdjustAlpha(int alpha) {
    // Below 0 the overlay's surface alpha would wrap to nearly transparent.
    alpha = std::max(0, std::min(255, alpha));
    _castAlpha = alpha;
    if (_fadeCanvas == nullptr) return;
    if (alpha != 255) {
        const bool transition = _manager != nullptr && _manager->GetScreenTransition() != nullptr;
        // A screen size SDL cannot make (a player's settings may ask for any) leaves the
        // overlay without a picture.
        if (!transition && HighDetail() && _fadeCanvas->GetSurface() != nullptr) {
            Uint32 flags = SDL_SRCALPHA | (_fadeCanvas->HasRLE() ? SDL_RLEACCEL : 0);
            SDL_SetAlpha(_fadeCanvas->GetSurface(), flags, static_cast<Uint8>((255 - alpha) & 0xFF));
        }
        if (!_overlayOn) {
            _overlayOn = true;
            RepaintAll();
        }
    } else if (_overlayOn) {
        _overlayOn = false;
        RepaintAll();
    }
}

void Cast::BlitFadeCanvas(Canvas* canvas, Rectangle* r) {
    // A running screen transition draws in place of the overlay.
    ScreenTransition* transition = _manager != nullptr ? _manager->GetScreenTransition() : nullptr;
    if (transition != nullptr) {
        transition->DoIt(canvas, r);
        return;
    }
    Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(r);
    Rectangle dst(*r);
    Rectangle part(*r);
    canvas->Blit(dst, *_fadeCanvas, part);
    canvas->SetClipRect(saved);
}

bool Cast::FadeSpecial(Canvas* canvas) {
    if (HighDetail() || !_overlayOn || _fadeCanvas == nullptr || _manager == nullptr ||
        _manager->GetScreenTransition() != nullptr)
        return false;
    const int from = _manager->GetFadeStartAlpha(), to = _manager->GetFadeTargetAlpha();
    if (!((from == 255 && to == 0) || (from == 0 && to == 255))) return false;
    int b = 256 - _castAlpha;
    b = std::max(10, std::min(200, b));
    const int f = 200 - b;
    // Pixels are read from the painted canvas, so stay inside both it and the overlay.
    const int width = std::min(_fadeCanvas->GetW(), canvas->GetW());
    const int height = std::min(_fadeCanvas->GetH(), canvas->GetH());
    for (int x = 0; x < width; x += b) {
        for (int y = 0; y < height; y += b) {
            const int x2 = std::min(x + b, width - 1);
            const int y2 = std::min(y + b, height - 1);
            Color c[4] = {canvas->GetPixel(x, y), canvas->GetPixel(x2, y), canvas->GetPixel(x, y2),
                          canvas->GetPixel(x2, y2)};
            auto mix = [&](int a, int b2, int c2, int d) { return ((a + b2 + c2 + d) >> 2) * f / 200; };
            Color block(mix(c[0].GetR(), c[1].GetR(), c[2].GetR(), c[3].GetR()),
                        mix(c[0].GetG(), c[1].GetG(), c[2].GetG(), c[3].GetG()),
                        mix(c[0].GetB(), c[1].GetB(), c[2].GetB(), c[3].GetB()),
                        mix(c[0].GetA(), c[1].GetA(), c[2].GetA(), c[3].GetA()));
            Rectangle saved = canvas->GetClipRect();
            Rectangle blockRect(x, y, b, b);
            canvas->SetClipRect(blockRect);
            canvas->FillRect(blockRect, block);
            canvas->SetClipRect(saved);
        }
    }
    return true;
}

// ---- Input routing -------------------------------------------------------------------------
//
// Member hooks may re-sort or shrink the member list (a drag raises its member's
// priority, a hook may remove a member), so every walk goes over a copy and skips members
// that left in the meantime.

bool Cast::MouseDown(int x, int y, int button) {
    _pressTaken = true;
    if (_dragMember != nullptr || _trackMember != nullptr) return true;
    if (_attachTime != 0 && AnimationManager::Ticks() < _attachTime + 350) return true;
    _pressedDialog = nullptr;
    // The press may reach the game (a dialog closing on a click outside it, a member's
    // hook), which may delete this cast from there.
    const Lifeline::Watch life = _lifeline.Watched();
    CastMember* dialog = CapturingDialog();
    if (dialog != nullptr) {
        if (dialog->Contains(x, y) && dialog->OnPixel(x, y)) {
            _pressedDialog = dialog;
            dialog->MouseDown(x, y, button);
        } else {
            dialog->MouseDownOutsideOfDialog();
        }
        return true;
    }
    if (FirstTaker(_members, x, y, [&](CastMember* m) { return m->MouseDown(x, y, button) || life.Gone(); })) {
        if (life.Gone()) return true;
        if (_inputCatcher != nullptr) _inputCatcher->MouseDown(x, y, button, true);
        return true;
    }
    _pressTaken = false;
    if (_inputCatcher != nullptr) _inputCatcher->MouseDown(x, y, button, false);
    return false;
}

bool Cast::MouseUp(int x, int y, int button) {
    _releaseTaken = true;
    CastMember* target = _dragMember;
    if (target == nullptr) target = _trackMember;
    if (target == nullptr && _stackedDialog != nullptr && _stackedDialog == _pressedDialog) target = _stackedDialog;
    if (target == nullptr && _dialog != nullptr && _dialog == _pressedDialog) target = _dialog;
    if (target != nullptr) {
        // A click ends a level or closes a dialog: the game may delete this cast there.
        const Lifeline::Watch life = _lifeline.Watched();
        target->MouseUp(x, y, button);
        if (life.Gone()) return true;
        if (_inputCatcher != nullptr) _inputCatcher->MouseUp(x, y, button, true);
    } else {
        _releaseTaken = false;
        if (_inputCatcher != nullptr) _inputCatcher->MouseUp(x, y, button, false);
    }
    _dragMember = _trackMember = _pressedDialog = nullptr;
    return _releaseTaken;
}

bool Cast::MouseDrag(int x, int y) {
    _dragTaken = true;
    CastMember* target = _dragMember;
    if (target == nullptr) target = _trackMember;
    if (target == nullptr) target = _stackedDialog;
    if (target == nullptr) target = _dialog;
    if (target != nullptr) {
        const Lifeline::Watch life = _lifeline.Watched();
        target->MouseDrag(x, y);
        if (life.Gone()) return true;
        if (_inputCatcher != nullptr) _inputCatcher->MouseDrag(x, y, true);
        return true;
    }
    _dragTaken = false;
    if (_inputCatcher != nullptr) _inputCatcher->MouseDrag(x, y, false);
    return false;
}

bool Cast::MouseMove(int x, int y) {
    _moveTaken = true;
    if (!HasInputFocus()) return true;
    CastMember* dialog = CapturingDialog();
    if (dialog != nullptr) {
        dialog->MouseMove(x, y, dialog->Contains(x, y));
        if (_inputCatcher != nullptr) _inputCatcher->MouseMove(x, y, true);
        _mouseOverMember = nullptr;
        return true;
    }
    CastMember* under = nullptr;
    for (CastMember* m : _members) {
        if (m->GetClassMemberType() != CMT_CURSOR && m->IsVisible() && m->Contains(x, y) && m->OnPixel(x, y)) {
            under = m;
            break;
        }
    }
    if (under != nullptr) {
        if (under != _mouseOverMember && under->MouseMove(x, y, true)) {
            // The member that was left is told only while it is still on this screen.
            if (_mouseOverMember != nullptr && Holds(_members, _mouseOverMember))
                _mouseOverMember->MouseMove(x, y, false);
            _mouseOverMember = under;
        }
        if (_inputCatcher != nullptr) _inputCatcher->MouseMove(x, y, true);
        return true;
    }
    if (_mouseOverMember != nullptr && Holds(_members, _mouseOverMember)) _mouseOverMember->MouseMove(x, y, false);
    _moveTaken = false;
    if (_inputCatcher != nullptr) _inputCatcher->MouseMove(x, y, false);
    _mouseOverMember = nullptr;
    return false;
}

bool Cast::MouseHover(int x, int y) {
    if (!HasInputFocus()) return false;
    if (_hoverMember != nullptr) {
        CastMember* old = _hoverMember;
        _hoverMember = nullptr;
        old->OnMouseHoverEnded();
    }
    for (CastMember* m : _members) {
        if (m->IsVisible() && m->Contains(x, y)) {
            _hoverMember = m;
            m->OnMouseHover(x, y);
            if (_inputCatcher != nullptr) _inputCatcher->MouseHover(x, y, true);
            return true;
        }
    }
    if (_inputCatcher != nullptr) _inputCatcher->MouseHover(x, y, false);
    return false;
}

bool Cast::MouseHoverEnded(int x, int y, bool moved) {
    if (_hoverMember == nullptr) {
        if (_inputCatcher != nullptr) _inputCatcher->MouseHoverEnded(x, y, false);
        return false;
    }
    CastMember* hovered = _hoverMember;
    if (moved) {
        CastMember* under = nullptr;
        for (CastMember* m : _members) {
            if (m->Contains(x, y)) {
                under = m;
                break;
            }
        }
        if (under == hovered) return true;
        if (under != nullptr) {
            _hoverMember = nullptr;
            hovered->OnMouseHoverEnded();
            if (_inputCatcher != nullptr) _inputCatcher->MouseHoverEnded(x, y, true);
            return false;
        }
    }
    _hoverMember = nullptr;
    hovered->OnMouseHoverEnded();
    if (_inputCatcher != nullptr) _inputCatcher->MouseHoverEnded(x, y, false);
    return false;
}

bool Cast::KeyDown(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric) {
    const std::vector<CastMember*> walk(_members);
    for (CastMember* m : walk) {
        if (!Holds(_members, m)) continue;
        if (m->IsVisible() && m->AllowInput() && m->AllowKeystrokes() && m->KeyDown(key, mod, character, alphanumeric))
            return true;
    }
    return _inputCatcher != nullptr && _inputCatcher->KeyDown(key, mod, character, alphanumeric);
}

bool Cast::KeyUp(SDLKey key, SDLMod mod, unsigned short character, bool alphanumeric) {
    const std::vector<CastMember*> walk(_members);
    for (CastMember* m : walk) {
        if (!Holds(_members, m)) continue;
        if (m->IsVisible() && m->AllowInput() && m->AllowKeystrokes() && m->KeyUp(key, mod, character, alphanumeric))
            return true;
    }
    return _inputCatcher != nullptr && _inputCatcher->KeyUp(key, mod, character, alphanumeric);
}

bool Cast::JoystickButtonDown(int x, int y, int button) {
    _joyDownTaken = true;
    if (FirstTaker(_members, x, y, [&](CastMember* m) { return m->JoystickButtonDown(x, y, button); })) {
        if (_inputCatcher != nullptr) _inputCatcher->JoystickButtonDown(x, y, button, true);
        return true;
    }
    _joyDownTaken = false;
    if (_inputCatcher != nullptr) _inputCatcher->JoystickButtonDown(x, y, button, false);
    return false;
}

bool Cast::JoystickButtonUp(int x, int y, int button) {
    _joyUpTaken = true;
    if (FirstTaker(_members, x, y, [&](CastMember* m) { return m->JoystickButtonUp(x, y, button); })) {
        if (_inputCatcher != nullptr) _inputCatcher->JoystickButtonUp(x, y, button, true);
        return true;
    }
    _joyUpTaken = false;
    if (_inputCatcher != nullptr) _inputCatcher->JoystickButtonUp(x, y, button, false);
    return false;
}

bool Cast::JoystickTriggerMove(int a, int, int, int d) {
    _triggerTaken = true;
    const std::vector<CastMember*> walk(_members);
    for (CastMember* m : walk) {
        if (!Holds(_members, m)) continue;
        if (m->IsVisible() && m->AllowInput() && m->JoystickTriggerMove(a, d)) {
            if (_inputCatcher != nullptr) _inputCatcher->JoystickTriggerMove(a, d, true);
            return true;
        }
    }
    _triggerTaken = false;
    if (_inputCatcher != nullptr) _inputCatcher->JoystickTriggerMove(a, d, false);
    return false;
}

bool Cast::JoystickMove(int x, int y, int a, int b, int c, int d) {
    _joyMoveTaken = true;
    if (!HasInputFocus()) return true;
    CastMember* under = nullptr;
    for (CastMember* m : _members) {
        if (m->GetClassMemberType() != CMT_CURSOR && m->IsVisible() && m->Contains(x, y) && m->OnPixel(x, y)) {
            under = m;
            break;
        }
    }
    if (under != nullptr) {
        if (under != _joystickOverMember && under->JoystickMove(a, b, c, d, true)) {
            if (_joystickOverMember != nullptr && Holds(_members, _joystickOverMember))
                _joystickOverMember->JoystickMove(a, b, c, d, false);
            _joystickOverMember = under;
        }
        if (_inputCatcher != nullptr) _inputCatcher->JoystickMove(a, b, c, d, true);
        return true;
    }
    if (_joystickOverMember != nullptr && Holds(_members, _joystickOverMember))
        _joystickOverMember->JoystickMove(a, b, c, d, false);
    _joyMoveTaken = false;
    if (_inputCatcher != nullptr) _inputCatcher->JoystickMove(a, b, c, d, false);
    _joystickOverMember = nullptr;
    return false;
}

void Cast::Resort(CastMember* member) {
    if (!Holds(_members, member)) {
        Add(member);
        return;
    }
    EraseFirst(_members, member);
    Add(member);
}

void Cast::CancelDragging() {
    if (_dragMember != nullptr) _dragMember->CancelDragging();
}

void Cast::CancelTracking() {
    if (_trackMember != nullptr) _trackMember->CancelTracking();
}

// ---- Dialog levels ---------------------------------------------------------------------

CastMember* Cast::CapturingDialog() {
    if (_stackedDialog != nullptr) return _stackedDialog;
    if (_dialog != nullptr && !_dialog->IsModeless()) return _dialog;
    return nullptr;
}

bool Cast::ModalDialogUp() { return CapturingDialog() != nullptr; }

bool Cast::IsModalDialogUp() {
    CastMember* top = GetDialogMember();
    return top != nullptr && !top->IsModeless();
}

bool Cast::AttachDialog(CastMemberDialog* dialog, bool keepPointer, bool stacked) {
    return AttachDialogMember(dialog, keepPointer, stacked);
}

CastMemberDialog* Cast::GetDialog() {
    CastMember* top = GetDialogMember();
    return top != nullptr ? top->AsDialog() : nullptr;
}

bool Cast::AttachDialogMember(CastMember* dialog, bool keepPointer, bool stacked) {
    _attachTime = 0;
    // Detaching tells the dialog's listener, and cancelling the pointer tells members'
    // listeners: the game may delete the dialog or this cast from there.
    const Lifeline::Watch life = _lifeline.Watched();
    if (dialog != nullptr) {
        if (_stackedDialog != nullptr) return false;
        if (stacked) {
            if (_dialog == nullptr) return false;
            _stackedDialog = dialog;
            keepPointer = false;
            if (DialogAttachListener* ear = _attachListener.get())
                if (!CallOut([&] { ear->DialogAttached(dialog->AsDialog(), dialog->GetID(), true); }, this)) return true;
            _dialog->SetMembersDirty();
        } else {
            if (_dialog != nullptr && !_dialog->IsModeless()) return false;
            _dialog = dialog;
            if (DialogAttachListener* ear = _attachListener.get())
                if (!CallOut([&] { ear->DialogAttached(dialog->AsDialog(), dialog->GetID(), false); }, this)) return true;
        }
    } else {
        if (_dialog == nullptr && _stackedDialog == nullptr) return false;
        // The slot is emptied before Detach, so a dialog that detaches itself from there
        // finds itself gone.
        // The dialog's id is taken first: the dialog's listener may delete it on the detach
        // notice, and the attach listener then hears of it by id alone.
        if (_stackedDialog != nullptr) {
            CastMember* top = _stackedDialog;
            _stackedDialog = nullptr;
            const Lifeline::Watch topLife = top->Watched();
            const int id = top->GetID();
            top->Detach();
            if (life.Gone()) return true;
            if (DialogAttachListener* ear = _attachListener.get())
                if (!CallOut([&] { ear->DialogDetached(topLife.Alive() ? top->AsDialog() : nullptr, id, true); }, this))
                    return true;
            if (DialogAttachListener* ear = _attachListener.get(); ear != nullptr && _dialog != nullptr)
                if (!CallOut([&] { ear->DialogAttached(_dialog->AsDialog(), _dialog->GetID(), false); }, this))
                    return true;
        } else {
            CastMember* top = _dialog;
            _dialog = nullptr;
            const Lifeline::Watch topLife = top->Watched();
            const int id = top->GetID();
            top->Detach();
            if (life.Gone()) return false;
            if (DialogAttachListener* ear = _attachListener.get())
                CallOutLast([&] { ear->DialogDetached(topLife.Alive() ? top->AsDialog() : nullptr, id, false); });
            return false;
        }
    }
    if (!keepPointer) {
        CastMember* holder = _dragMember != nullptr ? _dragMember : _trackMember;
        if (holder != nullptr) holder->MouseUp(10000, 10000, 1);
        if (life.Gone()) return true;
        // The cancelled press is over whatever the member made of it.
        if (holder != nullptr && holder == _dragMember) _dragMember = nullptr;
        if (holder != nullptr && holder == _trackMember) _trackMember = nullptr;
        if (_mouseOverMember != nullptr && Holds(_members, _mouseOverMember))
            _mouseOverMember->MouseMove(10000, 10000, false);
        if (life.Gone()) return true;
        _mouseOverMember = nullptr;
    }
    _attachTime = AnimationManager::Ticks();
    return true;
}

bool Cast::ForceDialogsDispose(bool detachFirst) {
    bool found = false;
    const std::vector<CastMember*> walk(_members);
    for (CastMember* m : walk) {
        if (!Holds(_members, m) || !m->IsADialog()) continue;
        found = true;
        if (detachFirst) m->DetachDialog();
        m->Detach();
    }
    _dialog = _stackedDialog = nullptr;
    return found;
}

// ---- Receivers -----------------------------------------------------------------------------

void Cast::AddReceiver(Receiver* receiver) {
    if (receiver != nullptr && !Holds(_receivers, receiver)) _receivers.push_back(receiver);
}

void Cast::RemoveReceiver(Receiver* receiver) { EraseFirst(_receivers, receiver); }

bool Cast::ReceiversContains(Receiver* receiver) { return Holds(_receivers, receiver); }

void Cast::SetRestrictionOn(Receiver* receiver) {
    if (receiver != nullptr && !Holds(_restrictedReceivers, receiver)) _restrictedReceivers.push_back(receiver);
}

void Cast::LiftRestrictionOn(Receiver* receiver) { EraseFirst(_restrictedReceivers, receiver); }

bool Cast::RestrictedContains(Receiver* receiver) { return Holds(_restrictedReceivers, receiver); }

bool Cast::IsRestricted(Receiver* receiver) { return Holds(_restrictedReceivers, receiver); }

Receiver* Cast::DetermineReceiverOnClick(CastMember* member) {
    const std::vector<Receiver*> walk(_receivers);
    for (Receiver* r : walk)
        if (!IsRestricted(r) && r->ReceiverAccepts(member, false)) return r;
    if (_inputCatcher != nullptr) _inputCatcher->NoReceiverAccepts(member, false, true);
    return nullptr;
}

Receiver* Cast::DetermineReceiverOnDrag(CastMember* member) {
    if (_dragMember == nullptr || member == nullptr) {
        if (_inputCatcher != nullptr) _inputCatcher->NoReceiverAccepts(member, true, false);
        return nullptr;
    }
    const int x = member->GetX(), y = member->GetY(), w = member->GetW(), h = member->GetH();
    const int cx = x + w / 2, cy = y + h / 2;
    bool someContained = false;
    const std::vector<Receiver*> walk(_receivers);
    for (Receiver* r : walk) {
        if (IsRestricted(r) || !r->ReceiverContains(cx, cy)) continue;
        if (r->ReceiverAccepts(member, true)) return r;
        someContained = true;
    }
    const int x1 = x + w / 4, x3 = x + (w / 4) * 3, y1 = y + h / 4, y3 = y + (h / 4) * 3;
    for (Receiver* r : walk) {
        if (IsRestricted(r)) continue;
        if (!r->ReceiverContains(x1, y1) && !r->ReceiverContains(x1, y3) && !r->ReceiverContains(x3, y1) &&
            !r->ReceiverContains(x3, y3))
            continue;
        if (r->ReceiverAccepts(member, true)) return r;
        someContained = true;
    }
    if (_inputCatcher != nullptr) _inputCatcher->NoReceiverAccepts(member, true, someContained);
    return nullptr;
}
