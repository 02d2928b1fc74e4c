#include "stage/CastMemberImage.h"

#include "foundation/ConfigFile.h"
#include "foundation/StringUtils.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/ImageResources.h"
#include "media/SDL_VideoWrapper.h"
#include "stage/ButtonListener.h"
#include "stage/Cast.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A frame sequence longer than this comes from a broken configuration value, not a game.
const long kMaxSequenceLength = 100000;

// A decimal number as strtol reads it, and whether the text held one at all.
long ParseDecimal(const std::string& text, bool* ok) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    *ok = end != begin && errno == 0;
    return v;
}

}  // namespace

// ---- Construction -------------------------------------------------------------------

CastMemberImage::CastMemberImage() : CastMember() {
    Init();
    SetName("CastMemberImage NULL Image");
    SetCast(GetDefaultCast());
}

CastMemberImage::CastMemberImage(Cast* cast, Image* image, int x, int y, int priority, bool adopt)
    : CastMember(cast, x, y, priority) {
    DebugVerbose(1, "Constructor - 1");
    Init();
    _rect.w = _rect.h = 0;
    _adoptImage = adopt;
    SetImage(image);
    DebugVerbose(1, "Leaving Constructor - 1");
}

CastMemberImage::CastMemberImage(Cast* cast, int x, int y, int priority, ImageResource* sheet, int column, int row)
    : CastMember(cast, x, y, priority) {
    DebugVerbose(1, "Constructor - 2");
    Init();
    SetImageResource(sheet, column, row, false);
    NameAfterImage();
    DebugVerbose(1, "Leaving Constructor - 2");
}

CastMemberImage::CastMemberImage(Cast* cast, int x, int y, int priority, const std::string& key, int column, int row)
    : CastMember(cast, x, y, priority) {
    Init();
    SetImageResource(key);
    if (_img != nullptr && _img->GetCanvas() != nullptr) SetFrame(column, row);
    NameAfterImage();
}

CastMemberImage::CastMemberImage(Cast* cast, const std::string& key, int x, int y, int priority, bool adopt)
    : CastMember(cast, x, y, priority) {
    Init();
    _rect.w = _rect.h = 0;
    _adoptImage = adopt;
    SetImageResource(key);
    NameAfterImage();
}

CastMemberImage::CastMemberImage(std::string, ConfigFile*, CueListener*, RemoveListener*) : CastMember() {
    // The script interpreter opens the script, reads its end-of-script keys and sets the
    // listeners here; until then this is a sprite without image outside any cast.
    Init();
    SetName("CastMemberImage NULL Image");
}

CastMemberImage::~CastMemberImage() {
    delete[] _frameSequence;
    _frameSequence = nullptr;
    _sequenceCount = 0;
    _looping = false;
    DeleteImage();
    // The image over the sheet is gone, so the store may purge the sheet from now on.
    if (!_imageKey.empty()) ImageResources::Unlock(_imageKey);
    _imageKey.clear();
}

void CastMemberImage::Init() {
    DebugVerbose(1, "Init");
    _img = nullptr;
    _buttonListener = nullptr;
    _looping = false;
    _frameSequence = nullptr;
    _sequenceIndex = 0;
    _sequenceCount = 0;
    _loopWait = 0;
    _adoptImage = false;
    _cycleCue = false;
    _blendMode = 0;
    // Image sprites supply their own scaled geometry.
    _scalable = true;
    SetUnscaled();
    _rotation = 0.0f;
}

void CastMemberImage::NameAfterImage() {
    SetName(_img != nullptr ? "CastMemberImage " + _img->GetFullName() : "CastMemberImage NULL Image");
}

int CastMemberImage::GetClassMemberType() { return CMT_IMAGE; }

// ---- Image and frames ---------------------------------------------------------------

ConfigFile* CastMemberImage::AnimConfig() { return nullptr; }

void CastMemberImage::DeleteImage() {
    try {
        delete _img;
    } catch (...) {
        if (GetDebugFlag()) DebugVar2(DEBUG_INFO, "WARNING: Caught Exception trying to delete this Image");
        Debug::DebugFlush();
    }
    // Cleared in every case: keeping a pointer whose deletion failed half-way would only
    // lead to a second delete.
    _img = nullptr;
}

Image* CastMemberImage::GetImage() {
    DebugVerbose(3, "GetImage");
    return _img;
}

void CastMemberImage::SetImage(Image* image) {
    DebugVerbose(3, "SetImage");
    SetDirtyRect();
    DeleteImage();
    if (image == nullptr) {
        Hide();
    } else {
        if (_adoptImage) {
            _img = image;
        } else {
            _img = image->GetImageResource() == nullptr ? new Image(image->GetCanvas(), *image->GetSrcRect())
                                                         : new Image(image);
            _img->MarkAsCastMemberCopy();
        }
        _rect.w = static_cast<int16_t>(_img->GetW());
        _rect.h = static_cast<int16_t>(_img->GetH());
        _scaledRect = _rect;
        Repaint();
    }
    if (_scaledSurface != nullptr) {
        SDL_FreeSurface(_scaledSurface);
        _scaledSurface = nullptr;
    }
    RefactorDropShadow();
    NameAfterImage();
}

void CastMemberImage::SetImageResource(ImageResource* sheet, int column, int row, bool plain) {
    const bool adopt = _adoptImage;
    Image* image = new Image(sheet, column, row, adopt, plain);
    _adoptImage = true;
    SetImage(image);
    _adoptImage = adopt;
    UseTransparency(sheet != nullptr && sheet->HasTransparency());
}

void CastMemberImage::SetImageResource(const std::string& key) {
    if (!_imageKey.empty()) ImageResources::Unlock(_imageKey);
    _imageKey = key;
    ImageResource* sheet = ImageResources::Get(key);
    ImageResources::Lock(key);
    // The store keeps its sheets: whatever the sprite was told about adopting, the image
    // over a shared sheet must never delete it.
    const bool adopt = _adoptImage;
    _adoptImage = false;
    SetImageResource(sheet, 0, 0, false);
    _adoptImage = adopt;
}

std::string CastMemberImage::GetImageResourceKey() { return _imageKey; }

int CastMemberImage::GetNumFrames() { return _img != nullptr ? _img->GetNumFrames() : 0; }
int CastMemberImage::GetFrame() { return _img != nullptr ? _img->GetFrame() : 0; }
bool CastMemberImage::NextFrame() { return _img != nullptr && _img->NextFrame(); }
bool CastMemberImage::PrevFrame() { return _img != nullptr && _img->PrevFrame(); }
int CastMemberImage::GetRow() { return _img != nullptr ? _img->GetRow() : 0; }

void CastMemberImage::SetNewFrameOnly(int column, int row) {
    DebugVerbose(3, "SetNewFrameOnly %d, %d", column, row);
    if (_img != nullptr && !_img->IsCurrentFrame(column, row)) SetFrame(column, row);
}

void CastMemberImage::SetFrame(int column, int row) {
    if (_img == nullptr) {
        // Callers show frames only on sprites with an image; refuse quietly otherwise.
        DebugVar2(DEBUG_INFO, "SetFrame %d, %d without an image", column, row);
        return;
    }
    DebugVerbose(3, "SetFrame - column = %d, row = %d", column, row);
    SetRescalePending(_img->SetFrame(column, row));
    RefactorDropShadow();
    Repaint();
}

void CastMemberImage::SetRescalePending(bool pending) { _rescalePending = pending; }

void CastMemberImage::ResetFrame() {
    if (_img != nullptr) _img->ResetFrame();
    Repaint();
}

void CastMemberImage::BlitInto(Image* image, int x, int y) {
    if (_img != nullptr) _img->BlitInto(image, x, y);
    Repaint();
}

void CastMemberImage::Init(std::string, Font*, const Color&, int, int) {}
void CastMemberImage::Justify(int, bool) {}

// ---- Input ----------------------------------------------------------------------------

void CastMemberImage::SetButtonListener(ButtonListener* listener) {
    DebugVerbose(3, "SetButtonListener");
    _buttonListener = listener;
    AllowInput(true);
    AllowClicks(true);
}

bool CastMemberImage::Clicked(Receiver*, int button) {
    DebugVerbose(3, "Clicked");
    if (_buttonListener != nullptr) _buttonListener->ButtonClicked(GetID(), button);
    return false;
}

bool CastMemberImage::Dragged(Receiver* receiver) {
    DebugVerbose(3, "Dragged");
    CastMember::Dragged(receiver);
    const bool keep = !(receiver == nullptr && _moveBackOnNoReceiver);
    ForceOnScreen(keep);
    Repaint();
    return keep;
}

void CastMemberImage::CancelAllCues() {
    CastMember::CancelAllCues();
    _cycleCue = false;
}

void CastMemberImage::AdjustPauseTimes(unsigned int pausedMs) {
    CastMember::AdjustPauseTimes(pausedMs);
    // A member that is not pauseable kept stepping through the pause; shifting its loop or
    // cycle would freeze it for the paused span afterwards.
    if (!Pauseable()) return;
    if (_cycling) _cycleStartTime += pausedMs;
    if (_looping) _loopLastStep += pausedMs;
}

// ---- Frame looping --------------------------------------------------------------------

void CastMemberImage::Loop() { Loop(1, -1, 0, 0); }
void CastMemberImage::Loop(int speed) { Loop(speed, -1, 0, 0); }

void CastMemberImage::Loop(int speed, int times, int delay, int pause) {
    if (GetNumFrames() <= 1) return;
    _looping = true;
    _loopLastStep = _curTime;
    _loopTimes = times;
    _loopSpeed = speed;
    _loopDelay = delay;
    _loopPause = pause;
    _loopWait = delay;
}

void CastMemberImage::OnLooped() {}

void CastMemberImage::StopLooping(int column) {
    _looping = false;
    SetFrame(column, 0);
}

bool CastMemberImage::GetLooping() { return _looping; }
int CastMemberImage::GetLoopTimes() { return _loopTimes; }
int CastMemberImage::GetLoopSpeed() { return _loopSpeed; }

void CastMemberImage::Animate(unsigned int now) {
    _curTime = now;
    const int frames = GetNumFrames();
    if (_looping && frames > 1 &&
        now >= _loopLastStep + static_cast<uint32_t>(_loopSpeed) + static_cast<uint32_t>(_loopWait)) {
        _loopLastStep = now;
        _loopWait = 0;
        int next;
        if (_sequenceCount < 1) {
            next = GetFrame() + 1;
            if (next >= frames) {
                _loopWait = _loopPause;
                if (_loopTimes > 0) --_loopTimes;
                OnLooped();
                next = 0;
            }
        } else {
            if (++_sequenceIndex >= _sequenceCount) {
                _loopWait = _loopPause;
                if (_loopTimes > 0) --_loopTimes;
                _sequenceIndex = 0;
                OnLooped();
            }
            next = _frameSequence[_sequenceIndex];
        }
        SetFrame(next, 0);
        if (_loopTimes == 0) StopLooping(0);
    }
    CastMember::Animate(now);
}

// ---- Frame sequences ------------------------------------------------------------------

int* CastMemberImage::GetFrameSequence() { return _frameSequence; }

void CastMemberImage::NewFrameSequence(int* columns, int count, bool copy) {
    delete[] _frameSequence;
    _frameSequence = nullptr;
    _sequenceCount = 0;
    _sequenceIndex = 0;
    if (columns == nullptr) return;
    if (copy) {
        const int n = std::max(0, count);
        _frameSequence = new int[n > 0 ? n : 1];
        if (n > 0) std::memcpy(_frameSequence, columns, sizeof(int) * static_cast<size_t>(n));
    } else {
        _frameSequence = columns;
    }
    _sequenceCount = std::max(0, count);
}

void CastMemberImage::NewFrameSequence(std::string list) {
    std::vector<std::string> items;
    StringUtils::SplitString(list, ",", items, false);
    // Counted first: every repeat count must be a positive number, or the list is refused.
    std::vector<std::pair<long, int>> runs;
    long total = 0;
    for (const std::string& item : items) {
        const size_t dash = item.find('-');
        bool ok = true;
        if (dash == std::string::npos) {
            runs.emplace_back(1, static_cast<int>(ParseDecimal(item, &ok)));
        } else {
            const long count = ParseDecimal(item.substr(0, dash), &ok);
            bool columnOk = true;
            const long column = ParseDecimal(item.substr(dash + 1), &columnOk);
            if (!ok || count < 1 || count > kMaxSequenceLength) {
                DebugVar2(DEBUG_INFO, "Frame sequence \"%s\" refused: bad repeat count in \"%s\"", list.c_str(),
                          item.c_str());
                NewFrameSequence(nullptr, 0, false);
                return;
            }
            runs.emplace_back(count, static_cast<int>(column));
        }
        total += runs.back().first;
        if (total > kMaxSequenceLength) {
            DebugVar2(DEBUG_INFO, "Frame sequence \"%s\" refused: longer than %ld", list.c_str(), kMaxSequenceLength);
            NewFrameSequence(nullptr, 0, false);
            return;
        }
    }
    if (total < 1) {
        NewFrameSequence(nullptr, 0, false);
        return;
    }
    int* array = new int[static_cast<size_t>(total)];
    int at = 0;
    for (const auto& run : runs)
        for (long i = 0; i < run.first; ++i) array[at++] = run.second;
    NewFrameSequence(array, static_cast<int>(total), false);
}

void CastMemberImage::NewFrameSequence(ConfigFile* cfg, std::string section, std::string key) {
    if (cfg == nullptr) return;
    NewFrameSequence(static_cast<std::string>(cfg->Value(section, key, std::string("NoDefault"))));
}

std::string CastMemberImage::GetFrameSequenceString() {
    DebugVerbose(3, "GetFrameSequenceString");
    if (_frameSequence == nullptr || _sequenceCount < 1) return "None";
    std::string text;
    for (int i = 0; i < _sequenceCount; ++i) {
        if (i > 0) text += ",";
        text += std::to_string(_frameSequence[i]);
    }
    return text;
}

// ---- Cycling --------------------------------------------------------------------------

void CastMemberImage::Cycle(int duration, int loops, CycleType type, CycleStopType stopType, int stopFrame) {
    const int n = GetNumFrames();
    if (duration < 1 || loops < 1 || n < 1) {
        DebugVar2(DEBUG_INFO, "Cycle refused - duration = %d, loops = %d, columns = %d", duration, loops, n);
        return;
    }
    _cycleDone = false;
    _cycleStartTime = _curTime;
    _cycleDuration = static_cast<uint32_t>(duration);
    _cycleLoops = loops;
    _cycleType = type;
    switch (stopType) {
        case CYCLE_STOP_FIRST: _cycleStopFrame = 0; break;
        case CYCLE_STOP_LAST: _cycleStopFrame = n - 1; break;
        case CYCLE_STOP_AT: _cycleStopFrame = stopFrame >= n ? n - 1 : stopFrame; break;
        default: break;
    }
    _cycleStartFrame = GetFrame();
    _cycleDistance = std::abs(_cycleStopFrame - _cycleStartFrame) + n * (loops - 1);
    _cycling = true;
}

void CastMemberImage::HandleCycle() {
    if (!_cycling) return;
    if (_cycleDone) {
        _cycling = false;
        SetFrame(_cycleStopFrame, 0);
        CyclingEnded();
        return;
    }
    const int n = GetNumFrames();
    if (n < 1) {
        // The picture went away under the cycle: there are no columns left to step.
        CyclingEnded();
        return;
    }
    double f;
    if (_curTime < _cycleStartTime) {
        if (GetDebugFlag()) DebugVar2(DEBUG_INFO, "ERROR: _curTime is < _cycleStartTime - THIS SHOULD NEVER HAPPEN");
        Debug::DebugFlush();
        f = 0.0;
    } else {
        f = static_cast<double>(static_cast<float>(_curTime - _cycleStartTime) / static_cast<float>(_cycleDuration));
    }
    _cycleDone = f >= 1.0;
    if (_cycleDone) {
        SetFrame(_cycleStopFrame, 0);
    } else {
        const int k = static_cast<int>(_cycleDistance * f) % n;
        if (_cycleType == CYCLE_FORWARD)
            SetFrame((_cycleStartFrame + k) % n, 0);
        else if (_cycleType == CYCLE_BACKWARD)
            SetFrame(((_cycleStartFrame - k) % n + n) % n, 0);
    }
    OnCycle(f);
}

void CastMemberImage::OnCycle(double) {}

void CastMemberImage::CyclingEnded() {
    _cycling = false;
    if (_cueListener != nullptr && _cycleCue) {
        _cycleCue = false;
        _cueListener->Cue(this, 12, 0);
    }
}

void CastMemberImage::SetCycleCue() { _cycleCue = true; }

// ---- Painting and hit testing ---------------------------------------------------------

Rectangle& CastMemberImage::GetFromRect() {
    _fromRect.Set(0, 0, GetW(), GetH());
    return _fromRect;
}

int CastMemberImage::GetScaledWidth() {
    if (_scaledSurface != nullptr) return _scaledSurface->w;
    return _img != nullptr ? _img->GetW() : 0;
}

int CastMemberImage::GetScaledHeight() {
    if (_scaledSurface != nullptr) return _scaledSurface->h;
    return _img != nullptr ? _img->GetH() : 0;
}

int CastMemberImage::GetScaledX() {
    if (!_scaleOriginCentered) return GetX();
    const int w = _img != nullptr ? _img->GetW() : 0;
    return GetX() - (GetScaledWidth() - w) / 2;
}

int CastMemberImage::GetScaledY() {
    if (!_scaleOriginCentered) return GetY();
    const int h = _img != nullptr ? _img->GetH() : 0;
    return GetY() - (GetScaledHeight() - h) / 2;
}

SDL_Surface* CastMemberImage::CreateScaledSurface(float rotation, float scaleX, float scaleY, bool smooth) {
    Canvas* c = _img != nullptr ? _img->GetCanvas() : nullptr;
    return c != nullptr ? c->SuperZoomSurface(rotation, scaleX, scaleY, smooth) : nullptr;
}

void CastMemberImage::RefactorDropShadow() {
    DebugVerbose(3, "RefactorDropShadow");
    Canvas* c = _img != nullptr ? _img->GetCanvas() : nullptr;
    if (c == nullptr) return;
    c->DeleteDropShadow();
    c->SetDropShadowSourceSurface(_scaledSurface);
}

void CastMemberImage::CheckDropShadow() {
    Canvas* c = _img != nullptr ? _img->GetCanvas() : nullptr;
    if (c == nullptr || !ShowDropShadow() || c->GetDropShadow() != nullptr) return;
    Color colour = _shadowColor;
    c->CreateDropShadow(colour, (_shadowAlpha * _alpha / 255) % 255);
}

void CastMemberImage::SetAlpha(int alpha) {
    DebugVerbose(3, "SetAlpha - %d", alpha);
    CastMember::SetAlpha(alpha);
    if (_img != nullptr) {
        _img->SetAlpha(_alpha);
        RefactorDropShadow();
        if (!ScaleIsFullSize()) SetScale(_scaleX, _scaleY);
    }
    if (_scaledSurface != nullptr) {
        const Uint32 flags = (_scaledSurface->flags & SDL_RLEACCELOK) ? (SDL_SRCALPHA | SDL_RLEACCEL) : SDL_SRCALPHA;
        SDL_SetAlpha(_scaledSurface, flags, static_cast<Uint8>(_alpha));
    }
    Repaint();
}

void CastMemberImage::UseTransparency(bool on) {
    DebugVerbose(3, "UseTransparency");
    if (_img != nullptr) _img->UseTransparency(on, false);
}

void CastMemberImage::UseTransparency(Color& key) {
    DebugVerbose(3, "UseTransparency");
    if (_img != nullptr) _img->UseTransparency(key, false);
}

void CastMemberImage::UseTransparentBackground() {
    DebugVerbose(3, "UseTransparentBackground");
    CastMember::UseTransparentBackground();
    if (_img != nullptr) _img->UseTransparency(true, false);
}

void CastMemberImage::MirrorHorizontal(bool on) {
    if (_img != nullptr) _img->MirrorHorizontal(on);
}

void CastMemberImage::MirrorVertical(bool on) {
    if (_img != nullptr) _img->MirrorVertical(on);
}

void CastMemberImage::Rotate(float increment, int ms) {
    DebugVerbose(3, "Rotate");
    CastMember::Rotate(increment, ms);
}

int CastMemberImage::JustifyOffset() { return 0; }

void CastMemberImage::SetBlendMode(int mode, int period) {
    _blendMode = mode;
    _blendPeriod = std::max(1, period);
    _blendPhase = 0;
}

void CastMemberImage::Paint(Canvas* canvas, Rectangle* clip) {
    Canvas* picture = _img != nullptr ? _img->GetCanvas() : nullptr;
    if (picture == nullptr || picture->GetSurface() == nullptr || canvas == nullptr) return;
    SDL_Surface* target = canvas->GetSurface();
    if (target == nullptr) return;
    const Rectangle saved = canvas->GetClipRect();
    canvas->SetClipRect(clip);

    if (ShowDropShadow()) {
        CheckDropShadow();
        SDL_Surface* shadow = picture->GetDropShadow();
        if (shadow != nullptr) {
            const Rectangle& scaled = GetScaledRect();
            SDL_Rect from = {0, 0, static_cast<Uint16>(shadow->w), static_cast<Uint16>(shadow->h)};
            SDL_Rect to;
            to.x = static_cast<Sint16>(static_cast<int>(static_cast<float>(_shadowX) * _scaleX +
                                                        static_cast<float>(JustifyOffset()) + scaled.x));
            to.y = static_cast<Sint16>(static_cast<int>(scaled.y + static_cast<float>(_shadowY) * _scaleY));
            to.w = static_cast<Uint16>(scaled.w);
            to.h = static_cast<Uint16>(scaled.h);
            SDL_VideoWrapper::SDL_BlitSurfaceWrapper(shadow, &from, target, &to);
        }
    }

    SDL_Surface* source;
    SDL_Rect from, to;
    if (_scaledSurface == nullptr) {
        source = picture->GetSurface();
        SDL_SetAlpha(source, _img->GetUseRLE() ? (SDL_SRCALPHA | SDL_RLEACCEL) : SDL_SRCALPHA,
                     static_cast<Uint8>(_img->GetAlpha()));
        const Rectangle* src = _img->GetSrcRect();
        from = {src->x, src->y, static_cast<Uint16>(GetW()), static_cast<Uint16>(GetH())};
        const Rectangle& scaled = GetScaledRect();
        to = {static_cast<Sint16>(scaled.x + JustifyOffset()), scaled.y, static_cast<Uint16>(scaled.w),
              static_cast<Uint16>(scaled.h)};
    } else {
        source = _scaledSurface;
        from = {0, 0, static_cast<Uint16>(GetScaledWidth()), static_cast<Uint16>(GetScaledHeight())};
        to = {static_cast<Sint16>(GetScaledX() + JustifyOffset()), static_cast<Sint16>(GetScaledY()), from.w, from.h};
    }
    if (_blendMode == 0)
        SDL_VideoWrapper::SDL_BlitSurfaceWrapper(source, &from, target, &to);
    else
        BlendBlit(source, &from, target, &to, clip);

    canvas->SetClipRect(saved);
}

void CastMemberImage::BlendBlit(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect,
                                Rectangle* clip) {
    if (src == nullptr || dst == nullptr || srcRect == nullptr || dstRect == nullptr) return;
    if (src->format->BytesPerPixel != 4 || dst->format->BytesPerPixel != 4) {
        // The byte arithmetic below is for 32-bit pixels only.
        SDL_VideoWrapper::SDL_BlitSurfaceWrapper(src, srcRect, dst, dstRect);
        return;
    }
    // The clip, kept inside the destination surface.
    int cx = 0, cy = 0, cw = dst->w, ch = dst->h;
    if (clip != nullptr) {
        const int x2 = std::min<int>(clip->x + clip->w, dst->w), y2 = std::min<int>(clip->y + clip->h, dst->h);
        cx = std::max<int>(0, clip->x);
        cy = std::max<int>(0, clip->y);
        cw = x2 - cx;
        ch = y2 - cy;
    }
    int dx = dstRect->x, dy = dstRect->y, sx = srcRect->x, sy = srcRect->y;
    int w = srcRect->w, h = srcRect->h;
    if (dx >= cx + cw || dy >= cy + ch || cx >= dx + w || cy >= dy + h) return;
    if (dx < cx) {
        const int d = cx - dx;
        dx += d, sx += d, w -= d;
    }
    if (dy < cy) {
        const int d = cy - dy;
        dy += d, sy += d, h -= d;
    }
    if (dx + w > cx + cw) w = cx + cw - dx;
    if (dy + h > cy + ch) h = cy + ch - dy;
    // The source must not be read outside its own surface either.
    if (sx < 0) {
        dx -= sx, w += sx, sx = 0;
    }
    if (sy < 0) {
        dy -= sy, h += sy, sy = 0;
    }
    w = std::min(w, src->w - sx);
    h = std::min(h, src->h - sy);
    if (w <= 0 || h <= 0) return;

    Canvas::Lock(src);
    if (dst != src) Canvas::Lock(dst);
    for (int r = 0; r < h; ++r) {
        const uint8_t* s = static_cast<const uint8_t*>(src->pixels) + (sy + r) * src->pitch + sx * 4;
        uint8_t* d = static_cast<uint8_t*>(dst->pixels) + (dy + r) * dst->pitch + dx * 4;
        for (int c = 0; c < w; ++c) {
            for (int b = 0; b < 3; ++b) d[c * 4 + b] = static_cast<uint8_t>(std::min(255, d[c * 4 + b] + s[c * 4 + b]));
            if (_blendMode == 2 && (r + c) % _blendPeriod == _blendPhase && c < w - 2) ++c;
        }
    }
    if (dst != src) Canvas::Unlock(dst);
    Canvas::Unlock(src);
    if (_blendMode == 2 && ++_blendPhase > _blendPeriod) _blendPhase = 0;
}

bool CastMemberImage::OnPixel(int x, int y) {
    DebugVerbose(3, "OnPixel %d, %d", x, y);
    Canvas* picture = _img != nullptr ? _img->GetCanvas() : nullptr;
    if (picture == nullptr || picture->GetSurface() == nullptr) return false;
    if (_hotRect != nullptr) {
        const Rectangle hot(GetX() + _hotRect->x, GetY() + _hotRect->y, _hotRect->w, _hotRect->h);
        return hot.Contains(static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
    SDL_Surface* surface;
    int lx, ly, w, h;
    if (_scaledSurface != nullptr) {
        surface = _scaledSurface;
        lx = x - GetScaledX();
        ly = y - GetScaledY();
        w = GetScaledWidth();
        h = GetScaledHeight();
    } else {
        surface = picture->GetSurface();
        lx = x - GetX();
        ly = y - GetY();
        w = GetW();
        h = GetH();
    }
    if (lx < 0 || ly < 0 || lx >= w || ly >= h) return false;
    if (!_perPixelAccuracy) return true;
    if (surface != _scaledSurface) {
        // The picture is painted from the image's source rectangle: read the same pixel.
        const Rectangle* src = _img->GetSrcRect();
        lx += src->x;
        ly += src->y;
    }
    const Color pixel = Canvas::GetPixel(surface, lx, ly);
    SDL_PixelFormat* format = surface->format;
    if (format->Amask != 0) return SDL_MapRGBA(format, 0, 0, 0, pixel.GetA()) != 0;
    if ((picture->GetSurface()->flags & SDL_SRCCOLORKEY) == 0) return true;
    const Color key = picture->GetColorKey();
    return SDL_MapRGB(format, pixel.GetR(), pixel.GetG(), pixel.GetB()) !=
           SDL_MapRGB(format, key.GetR(), key.GetG(), key.GetB());
}

// ---- Animation scripts: neutral until the interpreter fills them in --------------------

void CastMemberImage::DoState(int) {}
void CastMemberImage::Cue(CastMember*, int, int) {}
void CastMemberImage::Cue(CastMember*, int, std::string) {}
void CastMemberImage::StartAnimation(int, bool) {}
void CastMemberImage::StartNewAnimation(ConfigFile*, CueListener*, int) {}
void CastMemberImage::ContinueAnimation(ConfigFile*, CueListener*, int, int) {}
void CastMemberImage::PreInitAnimation() {}
void CastMemberImage::InitAnimation(int) {}
void CastMemberImage::SetCurrentStateStr(int) {}
void CastMemberImage::SetDefinedVariables(std::string) {}
bool CastMemberImage::TryBreak() { return false; }
void CastMemberImage::TryTrace() {}
void CastMemberImage::TryMusicStop() {}
void CastMemberImage::TryMusicFadeOut() {}
void CastMemberImage::TrySoundInit() {}
void CastMemberImage::TrySoundPlay() {}
void CastMemberImage::TrySoundPlayOneOf() {}
void CastMemberImage::TrySetImage() {}
void CastMemberImage::TrySetText() {}
void CastMemberImage::TrySetSpacing() {}
void CastMemberImage::TryMove() {}
void CastMemberImage::TryMoveRel() {}
void CastMemberImage::TryMoveTo() {}
void CastMemberImage::TryMoveToRel() {}
void CastMemberImage::TryCycle() {}
void CastMemberImage::TrySetAlpha() {}
void CastMemberImage::TryFadeTo() {}
void CastMemberImage::TrySetScale() {}
void CastMemberImage::TryScaleTo() {}
void CastMemberImage::TrySetRotation() {}
void CastMemberImage::TryRotate() {}
void CastMemberImage::TryRotateStop() {}
void CastMemberImage::TryRotateTo() {}
void CastMemberImage::TryBlink() {}
void CastMemberImage::TryBlinkStop() {}
void CastMemberImage::TryShow() {}
void CastMemberImage::TryHide() {}
void CastMemberImage::TrySetFrame() {}
void CastMemberImage::TrySetPriority() {}
void CastMemberImage::TryChangeNextState() {}
void CastMemberImage::TryChangeState() {}
void CastMemberImage::TryLoopState() {}
void CastMemberImage::TryCuePoint() {}
bool CastMemberImage::TryDone() { return false; }
std::string CastMemberImage::ReadString(std::string, std::string, std::string, std::string defaultValue) {
    return defaultValue;
}
int CastMemberImage::ReadInt(std::string, std::string, std::string, int defaultValue) { return defaultValue; }
double CastMemberImage::ReadDouble(std::string, std::string, std::string, double defaultValue) { return defaultValue; }
FrPoint CastMemberImage::ReadPoint(std::string, std::string, std::string, FrPoint defaultValue) {
    return defaultValue;
}
Color CastMemberImage::ReadColor(std::string, std::string, std::string, Color defaultValue) { return defaultValue; }
std::string CastMemberImage::ReadString(std::string section, std::string key, std::string defaultValue) {
    return ReadString(section, "", key, defaultValue);
}
int CastMemberImage::ReadInt(std::string section, std::string key, int defaultValue) {
    return ReadInt(section, "", key, defaultValue);
}
double CastMemberImage::ReadDouble(std::string section, std::string key, double defaultValue) {
    return ReadDouble(section, "", key, defaultValue);
}
FrPoint CastMemberImage::ReadPoint(std::string section, std::string key, FrPoint defaultValue) {
    return ReadPoint(section, "", key, defaultValue);
}
Color CastMemberImage::ReadColor(std::string section, std::string key, Color defaultValue) {
    return ReadColor(section, "", key, defaultValue);
}
void CastMemberImage::CuePoint(int) {}
