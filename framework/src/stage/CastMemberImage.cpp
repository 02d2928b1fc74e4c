#include "stage/CastMemberImage.h"

#include "foundation/CallOut.h"
#include "foundation/ConfigFile.h"
#include "foundation/StringUtils.h"
#include "media/Font.h"
#include "media/Music.h"
#include "media/Sound.h"
#include "media/Canvas.h"
#include "media/Image.h"
#include "media/ImageResource.h"
#include "media/ImageResources.h"
#include "media/SDL_VideoWrapper.h"
#include "stage/ButtonListener.h"
#include "stage/Cast.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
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

// Whether the text (blanks around it aside) is one whole number and nothing else.
bool PlainDecimal(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    std::strtol(begin, &end, 10);
    if (end == begin) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

// A column of a frame sequence that is not a plain number reads its leading number (0 for
// a word), as it always did, and is named as the configuration readers name such a value:
// once per sequence and item, however often a script sets the sequence again.
void NameColumn(Debug& log, const std::string& list, const std::string& item, const std::string& column) {
    if (PlainDecimal(column)) return;
    static std::mutex* lock = new std::mutex;
    static std::set<std::string>* named = new std::set<std::string>;
    {
        std::lock_guard<std::mutex> guard(*lock);
        if (named->size() >= 4096) named->clear();
        if (!named->insert(list + '\n' + item).second) return;
    }
    bool ok = false;
    const long read = ParseDecimal(column, &ok);
    log.DebugVar2(DEBUG_INFO, "Frame sequence %s: %s is not a number: %ld is used", list.c_str(), item.c_str(),
                  ok ? read : 0L);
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

CastMemberImage::CastMemberImage(std::string configName, ConfigFile* config, CueListener* listener,
                                 RemoveListener* removeListener)
    : CastMember() {
    Init();
    SetName("CastMemberImage NULL Image");
    if (!configName.empty()) {
        // A file that cannot be opened gives an empty configuration: the set-up then finds
        // nothing to show and refuses to start.
        _openedAnimConfig = new ConfigFile(configName, false, false, false, false);
        _ownsAnimConfig = true;
        _animConfig = _openedAnimConfig;
    } else {
        _animConfig = config;
    }
    TYVO_ASSERT(_animConfig);
    SetCueListener(this);
    _animListener = listener;
    SetRemoveListener(removeListener);
    if (_animConfig == nullptr) return;
    _removeOnDone = ReadInt("Init", "RemoveOnDone", 0) != 0;
    _deleteOnDone = ReadInt("Init", "DeleteOnDone", 0) != 0;
    if (_deleteOnDone) {
        DeleteOnRemovedFromCast(true);
        _removeOnDone = true;
    }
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
    ReleaseFileSheet(nullptr);
    delete _openedAnimConfig;
    _openedAnimConfig = nullptr;
    _animConfig = nullptr;
    if (_animFont != nullptr) ConfigFile::SafeFontDelete(_animFont);
    _animFont = nullptr;
}

void CastMemberImage::Init() {
    DebugVerbose(1, "Init");
    _keptImage.Add(_buttonListener, _animListener);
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

ConfigFile* CastMemberImage::AnimConfig() { return _animConfig; }

void CastMemberImage::DeleteImage() {
    // An image over a sheet that is gone must not reach into it on its way out.
    if (_img != nullptr && _shownSheet.Gone()) _img->ForgetSheet();
    _shownSheet.reset();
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
    // The scaled picture was made from the old image and goes with it, before the new area
    // is marked: while it lives, the sprite's screen area is still the old turned or
    // scaled one, and the part of the new picture outside it would never be repainted.
    if (_scaledSurface != nullptr) {
        SDL_FreeSurface(_scaledSurface);
        _scaledSurface = nullptr;
    }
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
        _shownSheet = _img->GetImageResource();
        _rect.w = static_cast<int16_t>(_img->GetW());
        _rect.h = static_cast<int16_t>(_img->GetH());
        _scaledRect = _rect;
        Repaint();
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
    if (_img != image) {
        // Refused: a nested screen shows nothing but itself. The image made here is
        // nobody's, and so is a sheet it was handed; the picture stays as it was.
        delete image;
        return;
    }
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

bool CastMemberImage::SheetGone() {
    if (_img == nullptr || !_shownSheet.Gone()) return false;
    DebugVar2(DEBUG_INFO, "%s: its sheet was deleted while the sprite showed it; the picture is dropped",
              GetName().c_str());
    SetImage(nullptr);
    return true;
}

int CastMemberImage::GetNumFrames() { return _img != nullptr && !SheetGone() ? _img->GetNumFrames() : 0; }
int CastMemberImage::GetFrame() { return _img != nullptr && !SheetGone() ? _img->GetFrame() : 0; }
bool CastMemberImage::NextFrame() { return _img != nullptr && !SheetGone() && _img->NextFrame(); }
bool CastMemberImage::PrevFrame() { return _img != nullptr && !SheetGone() && _img->PrevFrame(); }
int CastMemberImage::GetRow() { return _img != nullptr && !SheetGone() ? _img->GetRow() : 0; }

void CastMemberImage::SetNewFrameOnly(int column, int row) {
    DebugVerbose(3, "SetNewFrameOnly %d, %d", column, row);
    if (_img != nullptr && !SheetGone() && !_img->IsCurrentFrame(column, row)) SetFrame(column, row);
}

void CastMemberImage::SetFrame(int column, int row) {
    if (_img == nullptr || SheetGone()) {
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
    if (_img != nullptr && !SheetGone()) _img->ResetFrame();
    Repaint();
}

void CastMemberImage::BlitInto(Image* image, int x, int y) {
    if (_img != nullptr && !SheetGone()) _img->BlitInto(image, x, y);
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
    if (ButtonListener* listener = _buttonListener)
        CallOutLast([&] { listener->ButtonClicked(GetID(), button); });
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
        const bool cameRound = _sequenceCount < 1 ? GetFrame() + 1 >= frames : _sequenceIndex + 1 >= _sequenceCount;
        if (!cameRound) {
            SetFrame(_sequenceCount < 1 ? GetFrame() + 1 : _frameSequence[++_sequenceIndex], 0);
            if (_loopTimes == 0) StopLooping(0);
        } else {
            _loopWait = _loopPause;
            if (_loopTimes > 0) --_loopTimes;
            _sequenceIndex = 0;
            if (!CallOut([&] { OnLooped(); }, this)) return;
            // The game may have stopped the loop, started it again, given a new frame list
            // (or none) or a new picture there: a stopped loop stands at the frame the game
            // chose, and a running one comes round to the start of the list now in place.
            if (_looping) {
                SetFrame(_sequenceCount > 0 ? _frameSequence[0] : 0, 0);
                if (_loopTimes == 0) StopLooping(0);
            }
        }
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
            NameColumn(*this, list, item, item);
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
            // A count with text after it ("3x") reads its number, named once as a column is.
            NameColumn(*this, list, item + " (repeat count)", item.substr(0, dash));
            NameColumn(*this, list, item, item.substr(dash + 1));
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
        // The end shows the stop column again, over a frame the game chose in the last
        // step's OnCycle; the log says so (the cycle's cue 12 is the place for that frame).
        if (GetFrame() != _cycleStopFrame || GetRow() != 0)
            DebugVar2(DEBUG_INFO, "Cycle end: column %d, row %d gives way to the stop column %d", GetFrame(), GetRow(),
                      _cycleStopFrame);
        SetFrame(_cycleStopFrame, 0);
        CallOutLast([&] { CyclingEnded(); });
        return;
    }
    const int n = GetNumFrames();
    if (n < 1) {
        // The picture went away under the cycle: there are no columns left to step.
        CallOutLast([&] { CyclingEnded(); });
        return;
    }
    double f;
    if (_curTime < _cycleStartTime) {
        if (GetDebugFlag()) DebugVar2(DEBUG_ERROR, "ERROR: _curTime is < _cycleStartTime - THIS SHOULD NEVER HAPPEN");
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
    CallOutLast([&] { OnCycle(f); });
}

void CastMemberImage::OnCycle(double) {}

void CastMemberImage::CyclingEnded() {
    _cycling = false;
    CueListener* listener = _cueListener.get();
    if (listener != nullptr && _cycleCue) {
        _cycleCue = false;
        CallOutLast([&] { listener->Cue(this, CUE_CYCLE_ENDED, 0); });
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
    Color colour = _dropShadowColor;
    c->CreateDropShadow(colour, (_shadowAlpha * _alpha / 255) % 255);
}

void CastMemberImage::SetAlpha(int alpha) {
    DebugVerbose(3, "SetAlpha - %d", alpha);
    // The member's part tells the game (OnAlpha), and a rebuilt scaled picture too
    // (OnScale); either may end the sprite there.
    if (!CallOut([&] { CastMember::SetAlpha(alpha); }, this)) return;
    if (_img != nullptr) {
        _img->SetAlpha(_alpha);
        RefactorDropShadow();
        if (!ScaleIsFullSize() && !CallOut([&] { SetScale(_scaleX, _scaleY); }, this)) return;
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
    Canvas* picture = _img != nullptr && !SheetGone() ? _img->GetCanvas() : nullptr;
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
        const int alpha = _img->GetAlpha();
        const bool rle = _img->GetUseRLE() || (_img->GetSheetRLE() && alpha == 255);
        SDL_SetAlpha(source, rle ? (SDL_SRCALPHA | SDL_RLEACCEL) : SDL_SRCALPHA, static_cast<Uint8>(alpha));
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

// ---- Animation scripts ----------------------------------------------------------------

namespace {

const int kNotGiven = -999;

// Repeats a script may ask for (loops, blinks, sound loops): far past anything watched.
const int kMaxScriptCount = 1000000;
// Letter spacing beyond this only pushes a text out of its sprite.
const int kMaxSpacing = 1000;

bool Given(int v) { return v != kNotGiven; }
bool Given(double v) { return v != -999.0; }
bool Given(const FrPoint& p) { return p.x != kNotGiven && p.y != kNotGiven; }

// A position from a script, held to what a member's 16-bit rectangle can store.
int Coord(long long v) { return static_cast<int>(std::min<long long>(32767, std::max<long long>(-32768, v))); }

// A script number handed on as a float (scale, angle, multiplier), held where a float
// keeps it finite; the readers already turned non-numbers into defaults.
float ScriptFloat(double v) { return static_cast<float>(std::min(1e9, std::max(-1e9, v))); }

// The state after s; the largest number stays put rather than wrapping round.
int NextState(int s) { return s == INT_MAX ? s : s + 1; }

// A curve code from a script: codes without a curve of their own (a script cannot hand
// over a table) run linear.
TimeTransform Transform(int code) {
    return code >= TT_LINEAR && code <= TT_LOG_THEN_LINEAR ? static_cast<TimeTransform>(code) : TT_LINEAR;
}

// Durations from a script: a negative one would become an endless unsigned time.
unsigned int Duration(int ms) { return static_cast<unsigned int>(std::max(0, ms)); }

// MoveTo and MoveToRel share their timing keys.
void ScriptMoveTo(CastMemberImage* s, const std::string& section, long long x, long long y) {
    const int cue = s->ReadInt(section, "MoveToCue", 0);
    const int time = s->ReadIntIn(section, "MoveToTime", 1000, 0, ConfigFile::kMaxTime);
    const int tt = s->ReadInt(section, "MoveToTimeTransform", 0);
    const double multiplier = s->ReadDouble(section, "MoveToTimeTransformMultiplier", 1.0);
    if (cue != 0) s->SetMoveCue();
    s->MoveTo(Coord(x), Coord(y), Duration(time), Transform(tt), ScriptFloat(multiplier));
}

}  // namespace

bool CastMemberImage::Tracing() const { return _animTrace && Verbose(); }

void CastMemberImage::TraceValue(const std::string& section, const std::string& key, const std::string& value) {
    DebugVar2(DEBUG_INFO, "ANIMATION TRACE: Name:%s, Number:%7d, Section:%8s, Setting:%15s, Value:%s",
              _animName.c_str(), _number, section.c_str(), key.c_str(), value.c_str());
}

CueListener* CastMemberImage::CueFor(const std::string& key) {
    return ReadInt(_currentStateStr, key, 0) != 0 ? this : nullptr;
}

void CastMemberImage::RefuseScript(const char* reason) {
    DebugVar2(DEBUG_INFO, "Animation %s: %s in %s; the script stops here", _animName.c_str(), reason,
              _currentStateStr.empty() ? "Init" : _currentStateStr.c_str());
    // Nothing may fire later: a pending change of the member's state script is dropped.
    _stateDelay = 0;
}

void CastMemberImage::ReleaseFileSheet(ImageResource* keep) {
    if (_imageFromFileResource == keep) return;
    if (_ownsFileSheet) delete _imageFromFileResource;
    _imageFromFileResource = nullptr;
    _ownsFileSheet = false;
}

// ---- Readers: a key the section lacks is read from the fallback section; with neither,
// the default comes back untraced.

std::string CastMemberImage::ReadString(std::string section, std::string fallback, std::string key,
                                        std::string defaultValue) {
    if (_animConfig == nullptr) return defaultValue;
    const std::string& s = _animConfig->ValueExists(section, key) ? section : fallback;
    if (s.empty()) return defaultValue;
    std::string value = _animConfig->Value(s, key, defaultValue).Text();
    if (Tracing() && value.size() > 1) TraceValue(s, key, value);
    return value;
}

int CastMemberImage::ReadInt(std::string section, std::string fallback, std::string key, int defaultValue) {
    return ReadIntIn(section, fallback, key, defaultValue, INT_MIN, INT_MAX);
}

int CastMemberImage::ReadIntIn(std::string section, std::string fallback, std::string key, int defaultValue, int low,
                               int high) {
    if (_animConfig == nullptr) return defaultValue;
    const std::string& s = _animConfig->ValueExists(section, key) ? section : fallback;
    if (s.empty()) return defaultValue;
    // -999 written in a script is the script's own "not given", whatever the key's range;
    // any other number past the range reads as its nearer end.
    if (defaultValue == kNotGiven &&
        ConfigFile::TruncateToInt(_animConfig->ValueAsNumber(s, key, kNotGiven, -DBL_MAX, DBL_MAX)) == kNotGiven)
        return kNotGiven;
    const int value = _animConfig->ValueAsInt(s, key, defaultValue, low, high);
    if (Tracing() && value != kNotGiven) TraceValue(s, key, std::to_string(value));
    return value;
}

double CastMemberImage::ReadDouble(std::string section, std::string fallback, std::string key, double defaultValue) {
    if (_animConfig == nullptr) return defaultValue;
    const std::string& s = _animConfig->ValueExists(section, key) ? section : fallback;
    if (s.empty()) return defaultValue;
    // Looked up once: a random value drawn twice would be checked as one number and used
    // as another.
    const MultiType found = _animConfig->Value(s, key, defaultValue);
    double value = static_cast<double>(found);
    if (!std::isfinite(value)) {
        // "inf" and "nan" read as numbers, and nothing downstream can draw with them.
        DebugVar2(DEBUG_INFO, "Animation %s: %s/%s is not a finite number; %f is used", _animName.c_str(),
                  s.c_str(), key.c_str(), defaultValue);
        value = defaultValue;
    } else {
        // A word reads 0 as it always did, named as every other number of the script is.
        value = _animConfig->CheckedText(s, key, found.Text(), -DBL_MAX, DBL_MAX);
    }
    if (Tracing() && value != -999.0) {
        char text[400];  // room for the largest double in "%f"
        std::snprintf(text, sizeof text, "%f", value);
        TraceValue(s, key, text);
    }
    return value;
}

FrPoint CastMemberImage::ReadPoint(std::string section, std::string fallback, std::string key, FrPoint defaultValue) {
    return ReadPairIn(section, fallback, key, defaultValue, INT_MIN, INT_MAX);
}

FrPoint CastMemberImage::ReadPairIn(std::string section, std::string fallback, std::string key, FrPoint defaultValue,
                                    int low, int high) {
    if (_animConfig == nullptr) return defaultValue;
    const std::string& s = _animConfig->ValueExists(section, key) ? section : fallback;
    if (s.empty()) return defaultValue;
    const FrPoint value = _animConfig->ValueAsPair(s, key, defaultValue, low, high);
    if (Tracing() && (value.x != kNotGiven || value.y != kNotGiven))
        TraceValue(s, key, std::to_string(value.x) + ", " + std::to_string(value.y));
    return value;
}

Color CastMemberImage::ReadColor(std::string section, std::string fallback, std::string key, Color defaultValue) {
    if (_animConfig == nullptr) return defaultValue;
    const std::string& s = _animConfig->ValueExists(section, key) ? section : fallback;
    if (s.empty()) return defaultValue;
    const Color value = _animConfig->ValueAsColor(s, key, defaultValue);
    if (Tracing())
        TraceValue(s, key,
                   std::to_string(value.GetR()) + ", " + std::to_string(value.GetG()) + ", " +
                       std::to_string(value.GetB()));
    return value;
}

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
int CastMemberImage::ReadIntIn(std::string section, std::string key, int defaultValue, int low, int high) {
    return ReadIntIn(section, "", key, defaultValue, low, high);
}
FrPoint CastMemberImage::ReadPairIn(std::string section, std::string key, FrPoint defaultValue, int low, int high) {
    return ReadPairIn(section, "", key, defaultValue, low, high);
}
Color CastMemberImage::ReadColor(std::string section, std::string key, Color defaultValue) {
    return ReadColor(section, "", key, defaultValue);
}

// ---- [Defines]: values shared with a section are re-assigned for this run only; the
// animation file itself never changes.

void CastMemberImage::SetDefinedVariables(std::string section) {
    if (_animConfig == nullptr) return;
    const std::vector<std::string> defines = _animConfig->GetKeysInSection("Defines");
    if (defines.empty()) return;
    const std::vector<std::string> keys = _animConfig->GetKeysInSection(section);
    for (const std::string& define : defines)
        for (const std::string& key : keys)
            if (key == define)
                _animConfig->WriteInMemory("Defines", key,
                                           _animConfig->Value(section, key, std::string("NoDefault")).Text());
}

// ---- Starting a script ------------------------------------------------------------------

void CastMemberImage::StartAnimation(int init, bool noStart) {
    SetCueListener(this);
    // The set-up moves, shows and fades the sprite, which a game may hear of in its hooks.
    if (!CallOut([&] { InitAnimation(init); }, this)) return;
    if (_animRefused) return;
    if (noStart || _firstState < 0 || StateRequests() != _setUpRequests) return;
    if (_startDelay < 1) NameWaitingDelay(init > 0 ? "Init" + std::to_string(init) : "Init", "StartDelay", _startDelay,
                                          _firstState);
    ChangeState(_firstState, _startDelay);
}

void CastMemberImage::StartNewAnimation(ConfigFile* config, CueListener* listener, int init) {
    SetCueListener(this);
    _animConfig = config;
    TYVO_ASSERT(_animConfig);
    _animListener = listener;
    StartAnimation(init, false);
}

void CastMemberImage::ContinueAnimation(ConfigFile* config, CueListener* listener, int state, int delay) {
    SetCueListener(this);
    _animConfig = config;
    TYVO_ASSERT(_animConfig);
    _animListener = listener;
    // Joining the default cast may end a hover the game hears of, and it may delete the
    // sprite there.
    if (!CallOut([&] { PreInitAnimation(); }, this)) return;
    ChangeState(state, delay);
}

void CastMemberImage::PreInitAnimation() {
    _soundCueState = kNotGiven;
    if (GetCast() == nullptr) SetCast(GetDefaultCast());
}

void CastMemberImage::InitAnimation(int init) {
    _animName = "None";
    // Requests from here to the reset below are the game's, from the set-up's hooks.
    const unsigned requests = StateRequests();
    if (!CallOut([&] { PreInitAnimation(); }, this)) return;
    _animRefused = false;
    _currentStateStr.clear();
    if (_animConfig == nullptr) {
        _animRefused = true;
        RefuseScript("no script");
        return;
    }
    const std::string section = init > 0 ? "Init" + std::to_string(init) : std::string("Init");
    const std::string fallback = init > 0 ? std::string("Init") : std::string();

    if (ReadInt(section, fallback, "Break", 0) != 0) {
        _animRefused = true;
        RefuseScript("Break");
        return;
    }
    _breakAllStates = ReadInt(section, fallback, "BreakAllStates", 0) != 0;
    _animTrace = ReadInt(section, fallback, "Trace", 0) != 0;
    SetDefinedVariables("Init");
    _animName = ReadString(section, fallback, "Name", "CastMember Animation");
    SetName(_animName);
    SetNumber(ReadInt(section, fallback, "Number", 0));
    _firstState = ReadInt(section, fallback, "FirstState", 0);
    if (ReadInt(section, fallback, "Show", 1) != 0)
        Show();
    else
        Hide();
    const std::string image = ReadString(section, fallback, "Image", "");
    if (!image.empty()) {
        _animImageName = image;
        _animImageFromFile = false;
    } else {
        _animImageName = ReadString(section, fallback, "ImageFile", "");
        _animImageFromFile = true;
    }
    _startDelay = ReadIntIn(section, fallback, "StartDelay", 1, 0, ConfigFile::kMaxTime);
    _animIsImage = !_animImageName.empty();
    _animRegisteredFont = _animConfig->RegisteredFont(section);
    if (_animRegisteredFont == nullptr && !fallback.empty()) _animRegisteredFont = _animConfig->RegisteredFont(fallback);
    if (!_animIsImage) _animText = ReadString(section, fallback, "Text", "");
    if (_animImageName.empty() && _animText.empty()) {
        // Nothing to show: the script does not run, and the sprite shows nothing.
        Hide();
        _animRefused = true;
        RefuseScript("neither Image, ImageFile nor Text is given");
        return;
    }

    int frame = 0, row = 0, columns = 1, rows = 1, perPixel = 0, transparency = 1;
    if (_animIsImage) {
        frame = ReadIntIn(section, fallback, "Frame", 0, 0, ConfigFile::kMaxSize);
        row = ReadIntIn(section, fallback, "Row", 0, 0, ConfigFile::kMaxSize);
        if (_animImageFromFile) {
            columns = ReadIntIn(section, fallback, "ImageFrames", 1, 1, ConfigFile::kMaxSize);
            rows = ReadIntIn(section, fallback, "ImageRows", 1, 1, ConfigFile::kMaxSize);
            perPixel = ReadInt(section, fallback, "ImagePerPixel", 0);
            transparency = ReadInt(section, fallback, "ImageTransparency", 1);
        }
    } else {
        const int textWidth = ReadIntIn(section, fallback, "TextWidth", 0, 0, ConfigFile::kMaxSize);
        Font* newFont = nullptr;
        if (_animRegisteredFont == nullptr) {
            newFont = _animConfig->NewFont(section, "Font", "FontSize", "FontStyle");
            if (newFont == nullptr && !fallback.empty())
                newFont = _animConfig->NewFont(fallback, "Font", "FontSize", "FontStyle");
        }
        const Color fontColour = ReadColor(section, fallback, "FontCol", Color(255, 255, 255, 255));
        const Color shadowColour = ReadColor(section, fallback, "ShadowCol", Color(0, 0, 0, 255));
        const FrPoint shadowDist = ReadPairIn(section, fallback, "ShadowDist", FrPoint(0, 0), ConfigFile::kMinCoordinate, ConfigFile::kMaxCoordinate);
        const int shadowAlpha = ReadIntIn(section, fallback, "ShadowAlpha", 255, 0, ConfigFile::kMaxAlpha);
        const int justify = ReadInt(section, fallback, "Justify", 1);
        const int spacing = ReadIntIn(section, fallback, "Spacing", 0, -kMaxSpacing, kMaxSpacing);
        Font* font = _animRegisteredFont != nullptr ? _animRegisteredFont : newFont;
        if (font == nullptr) {
            Hide();
            _animRefused = true;
            RefuseScript("a text without Font or RegisteredFont");
            return;
        }
        // The text takes the new font before the one it showed so far is let go.
        Font* previous = _animFont;
        _animFont = newFont;
        // Setting the text may reach the game (a text input hears of it); the old font is
        // let go either way, as nothing uses it any more.
        const bool kept = CallOut([&] { Init(_animText, font, fontColour, textWidth, spacing); }, this);
        if (previous != nullptr && previous != newFont) ConfigFile::SafeFontDelete(previous);
        if (!kept) return;
        if ((shadowDist.x != 0 || shadowDist.y != 0) &&
            !CallOut([&] { SetDropShadow(Coord(shadowDist.x), Coord(shadowDist.y), shadowColour, shadowAlpha); }, this))
            return;
        Debug::DebugFlush();
        if (!CallOut([&] { Justify(justify, true); }, this)) return;
    }

    const FrPoint move = ReadPairIn(section, fallback, "Move", FrPoint(kNotGiven, kNotGiven), ConfigFile::kMinCoordinate, ConfigFile::kMaxCoordinate);
    const FrPoint moveRel = ReadPairIn(section, fallback, "MoveRel", FrPoint(kNotGiven, kNotGiven), ConfigFile::kMinCoordinate, ConfigFile::kMaxCoordinate);
    const int alpha = ReadIntIn(section, fallback, "Alpha", 255, 0, ConfigFile::kMaxAlpha);
    double scaleX = ReadDouble(section, fallback, "ScaleX", 1.0);
    double scaleY = ReadDouble(section, fallback, "ScaleY", 1.0);
    const double scale = ReadDouble(section, fallback, "Scale", -999.0);
    const double rotation = ReadDouble(section, fallback, "Rotation", 0.0);
    const int priority = ReadInt(section, fallback, "Priority", 1);
    UseSmoothing(ReadInt(section, fallback, "UseSmoothing", 1) != 0);

    _currentStateStr = "State0";
    _loopStateCounter = 0;
    // A state the game asked for in a hook so far (the sprite joining its cast, showing or
    // hiding, taking its text) stands: the reset would put the script back to state 0. The
    // count left behind then differs from the count ever after, so the first state does not
    // overwrite it either.
    if (StateRequests() == requests) {
        ResetScript();
        _setUpRequests = StateRequests();
    } else {
        _setUpRequests = requests;
    }

    if (_animIsImage) {
        if (_animImageFromFile) {
            ImageResource* sheet =
                new ImageResource(_animImageName, columns, rows, perPixel == 1 ? PerPixelFormat : nullptr,
                                  transparency == 1, false);
            // The previous private sheet goes once the new image has replaced the one over it.
            ImageResource* previous = _imageFromFileResource;
            const bool ownedPrevious = _ownsFileSheet;
            _imageFromFileResource = sheet;
            _ownsFileSheet = !_adoptImage;
            SetImageResource(sheet, 0, 0, false);
            if (ownedPrevious && previous != sheet) delete previous;
            // A store key shown before is not needed any longer.
            if (!_imageKey.empty()) ImageResources::Unlock(_imageKey);
            _imageKey.clear();
        } else {
            SetImageResource(_animImageName);
            ReleaseFileSheet(nullptr);
        }
    }
    // A new image (or a rendered text) renames the sprite after itself; the log keeps
    // the script's name.
    SetName(_animName);
    // Each step below is one the game hears of (OnAlpha, OnMove, OnScale), and may end the
    // sprite there.
    if (!CallOut([&] { SetAlpha(alpha); }, this)) return;
    long long x = Given(move) ? move.x : GetX();
    long long y = Given(move) ? move.y : GetY();
    if (Given(moveRel)) {
        x += moveRel.x;
        y += moveRel.y;
    }
    if (!CallOut([&] { Move(Coord(x), Coord(y), true); }, this)) return;
    _priority = priority;
    SetPriority(priority, true);
    if (Given(scale)) scaleX = scaleY = scale;
    if (!(scaleX == 1.0 && scaleY == 1.0) &&
        !CallOut([&] { SetScale(ScriptFloat(scaleX), ScriptFloat(scaleY)); }, this))
        return;
    if (!CallOut([&] { SetRotation(ScriptFloat(rotation)); }, this)) return;
    _rotating = false;
    SetPauseable(ReadInt(section, fallback, "Pauseable", 1) != 0);
    if (_animIsImage && (frame != 0 || row != 0)) SetFrame(frame, row);
}

// ---- Running states -------------------------------------------------------------------

void CastMemberImage::SetCurrentStateStr(int state) { _currentStateStr = "State" + std::to_string(state); }

void CastMemberImage::DoState(int state) {
    if (_animConfig == nullptr || state > 999) return;
    if (state == 999) {
        if ((_removeOnDone || _deleteOnRemoved) && !CallOut([&] { SetCast(nullptr); }, this)) return;
        // Last: the listener may let go of the sprite.
        if (CueListener* listener = _animListener)
            CallOutLast([&] { listener->Cue(this, CUE_ANIMATION_SCRIPT, _number); });
        return;
    }
    SetCurrentStateStr(state);
    TryTrace();
    if (_breakAllStates || TryBreak()) {
        RefuseScript("Break");
        return;
    }
    SetDefinedVariables(_currentStateStr);
    // A command may reach the game: the cue point's listener, and the sprite's own hooks
    // (OnMove, OnAlpha, OnScale, StartMoving, a game's Show or Hide). Any of them may
    // delete the sprite, or the cast holding it; the state's run stops right there.
    using Command = void (CastMemberImage::*)();
    static constexpr Command kBeforeLoopStep[] = {&CastMemberImage::TryHide, &CastMemberImage::TryShow};
    static constexpr Command kCommands[] = {
        &CastMemberImage::TryMusicStop,     &CastMemberImage::TryMusicFadeOut,  &CastMemberImage::TrySoundInit,
        &CastMemberImage::TrySoundPlay,     &CastMemberImage::TrySoundPlayOneOf, &CastMemberImage::TrySetImage,
        &CastMemberImage::TrySetFrame,      &CastMemberImage::TrySetText,       &CastMemberImage::TrySetSpacing,
        &CastMemberImage::TrySetPriority,   &CastMemberImage::TryMove,          &CastMemberImage::TryMoveRel,
        &CastMemberImage::TryMoveTo,        &CastMemberImage::TryMoveToRel,     &CastMemberImage::TryCycle,
        &CastMemberImage::TrySetAlpha,      &CastMemberImage::TryFadeTo,        &CastMemberImage::TrySetScale,
        &CastMemberImage::TryScaleTo,       &CastMemberImage::TrySetRotation,   &CastMemberImage::TryRotate,
        &CastMemberImage::TryRotateStop,    &CastMemberImage::TryRotateTo,      &CastMemberImage::TryBlinkStop,
        &CastMemberImage::TryBlink,         &CastMemberImage::TryChangeNextState, &CastMemberImage::TryChangeState,
        &CastMemberImage::TryLoopState,     &CastMemberImage::TryCuePoint,
    };
    // A state change the game asks for from inside a command (the cue point's listener
    // replaying from the start, a hook of the sprite's) is the last word on where the
    // script goes: the state's own changes that come after it (the loop step, the
    // ChangeNextState, ChangeState, LoopState and Done commands) no longer apply.
    static constexpr Command kStateCommands[] = {&CastMemberImage::TryChangeNextState,
                                                  &CastMemberImage::TryChangeState, &CastMemberImage::TryLoopState};
    // A script started afresh there (StartAnimation, ContinueAnimation with another
    // script) ends this run at once: what is left of it belongs to the script replaced.
    bool gameChose = false;
    const std::string section = _currentStateStr;
    const ConfigFile* const config = _animConfig;
    const auto run = [&](Command command) {
        const bool own = std::find(std::begin(kStateCommands), std::end(kStateCommands), command) !=
                         std::end(kStateCommands);
        if (own && gameChose) return true;
        // The sprite's own cue (a sound's end cue delivered at once as a command plays a
        // sound on a reused channel) steps the script as the script asked: not the game.
        const unsigned requests = StateRequests() - _ownCueRequests;
        if (!CallOut([&] { (this->*command)(); }, this)) return false;
        if (!own && StateRequests() - _ownCueRequests != requests) gameChose = true;
        return _currentStateStr == section && _animConfig == config;
    };
    for (Command command : kBeforeLoopStep)
        if (!run(command)) return;
    // The game's choice replaces the loop's state change, not the loop's count: the run
    // of the state still counts as one of the loop's.
    if (_loopStateCounter > 0) {
        --_loopStateCounter;
        if (!gameChose) ChangeState(_loopStateCounter <= 0 ? NextState(GetState()) : GetState(), _loopStateTime);
    }
    for (Command command : kCommands)
        if (!run(command)) return;
    if (!gameChose) TryDone();
}

bool CastMemberImage::TryBreak() { return ReadInt(_currentStateStr, "Break", 0) != 0; }

void CastMemberImage::TryTrace() {
    const int v = ReadInt(_currentStateStr, "Trace", kNotGiven);
    if (Given(v)) _animTrace = v != 0;
}

void CastMemberImage::TryHide() {
    const int v = ReadInt(_currentStateStr, "Hide", kNotGiven);
    if (Given(v) && v != 0) Hide();
}

void CastMemberImage::TryShow() {
    const int v = ReadInt(_currentStateStr, "Show", kNotGiven);
    if (!Given(v)) return;
    if (v != 0)
        Show();
    else
        Hide();
}

void CastMemberImage::TryMusicStop() {
    if (ReadInt(_currentStateStr, "MusicStop", 0) != 0) Music::Stop();
}

void CastMemberImage::TryMusicFadeOut() {
    if (ReadInt(_currentStateStr, "MusicFadeOut", 0) != 0) Music::FadeOut(ReadIntIn(_currentStateStr, "MusicFadeTime", 1000, 0, ConfigFile::kMaxTime));
}

void CastMemberImage::TrySoundInit() {
    const std::string name = ReadString(_currentStateStr, "SoundInit", "0");
    if (name.size() > 1) Sound::Init(name);
}

void CastMemberImage::PlaySoundCommand(const std::string& key, bool oneOf) {
    const std::string name = ReadString(_currentStateStr, key, "0");
    if (name.size() < 2) return;
    const int cueState = ReadInt(_currentStateStr, "SoundCueState", kNotGiven);
    const int loops = std::max(1, ReadIntIn(_currentStateStr, "SoundLoops", 1, 1, kMaxScriptCount));
    CueListener* listener = nullptr;
    if (Given(cueState)) {
        _soundCueState = cueState;
        listener = this;
    } else {
        const int cue = ReadInt(_currentStateStr, "SoundCue", 0);
        if (_soundCueState == kNotGiven) {
            listener = cue != 0 ? this : nullptr;
        } else if (cue != 0 && Tracing()) {
            DebugVar2(DEBUG_INFO,
                      "ANIMATION TRACE: Name:%s, Number:%7d, NOTICE: A SoundCue was ignored because there is a "
                      "pending SoundCueState in effect.",
                      _animName.c_str(), _number);
        }
    }
    if (oneOf)
        Sound::PlayOneOf(name, loops - 1, listener, -1, 1, false);
    else
        Sound::Play(name, loops - 1, listener, -1, 1);
}

void CastMemberImage::TrySoundPlay() { PlaySoundCommand("SoundPlay", false); }
void CastMemberImage::TrySoundPlayOneOf() { PlaySoundCommand("SoundPlayOneOf", true); }

void CastMemberImage::TrySetImage() {
    if (!_animIsImage) return;
    const std::string key = ReadString(_currentStateStr, "Image", "");
    if (key.empty()) return;
    // Without an image store there is no sheet to show. A key the store does not hold
    // shows its blank stand-in, as any other image of that key would.
    if (ImageResources::Get(key) == nullptr) return;
    _animImageName = key;
    SetImageResource(key);
    ReleaseFileSheet(nullptr);
    SetName(_animName);
}

void CastMemberImage::TrySetFrame() {
    if (!_animIsImage) return;
    const int column = ReadIntIn(_currentStateStr, "Frame", kNotGiven, 0, ConfigFile::kMaxSize);
    const int row = ReadIntIn(_currentStateStr, "Row", kNotGiven, 0, ConfigFile::kMaxSize);
    if (!Given(column) && !Given(row)) return;
    SetFrame(Given(column) ? column : GetFrame(), Given(row) ? row : GetRow());
}

void CastMemberImage::TrySetText() {}
void CastMemberImage::TrySetSpacing() {}

void CastMemberImage::TrySetPriority() {
    const int v = ReadInt(_currentStateStr, "Priority", kNotGiven);
    if (Given(v)) SetPriority(v, true);
}

void CastMemberImage::TryMove() {
    const FrPoint p = ReadPairIn(_currentStateStr, "Move", FrPoint(kNotGiven, kNotGiven), ConfigFile::kMinCoordinate, ConfigFile::kMaxCoordinate);
    if (Given(p)) Move(Coord(p.x), Coord(p.y), true);
}

void CastMemberImage::TryMoveRel() {
    const FrPoint p = ReadPairIn(_currentStateStr, "MoveRel", FrPoint(kNotGiven, kNotGiven), ConfigFile::kMinCoordinate, ConfigFile::kMaxCoordinate);
    if (Given(p)) Move(Coord(static_cast<long long>(GetX()) + p.x), Coord(static_cast<long long>(GetY()) + p.y), true);
}

void CastMemberImage::TryMoveTo() {
    const FrPoint p = ReadPairIn(_currentStateStr, "MoveTo", FrPoint(kNotGiven, kNotGiven), ConfigFile::kMinCoordinate, ConfigFile::kMaxCoordinate);
    if (Given(p)) ScriptMoveTo(this, _currentStateStr, p.x, p.y);
}

void CastMemberImage::TryMoveToRel() {
    const FrPoint p = ReadPairIn(_currentStateStr, "MoveToRel", FrPoint(kNotGiven, kNotGiven), ConfigFile::kMinCoordinate, ConfigFile::kMaxCoordinate);
    if (Given(p))
        ScriptMoveTo(this, _currentStateStr, static_cast<long long>(GetX()) + p.x,
                     static_cast<long long>(GetY()) + p.y);
}

void CastMemberImage::TryCycle() {
    if (!_animIsImage) return;
    // Fewer than one loop is refused below, with a line.
    const int loops = ReadIntIn(_currentStateStr, "Cycle", kNotGiven, INT_MIN, kMaxScriptCount);
    if (!Given(loops)) return;
    int stop = ReadIntIn(_currentStateStr, "CycleStopFrame", 0, 0, ConfigFile::kMaxSize);
    const int cue = ReadInt(_currentStateStr, "CycleCue", 0);
    const int time = ReadIntIn(_currentStateStr, "CycleTime", 1000, 0, ConfigFile::kMaxTime);
    const int direction = ReadInt(_currentStateStr, "CycleDirection", 1);
    const int columns = GetNumFrames();
    // The distance travelled is columns x loops and must stay a number.
    if (loops < 1 || time < 1 || columns < 1 || loops > INT_MAX / columns - 1) {
        DebugVar2(DEBUG_INFO, "Animation %s, %s: Cycle=%d with CycleTime=%d over %d columns is refused",
                  _animName.c_str(), _currentStateStr.c_str(), loops, time, columns);
        return;
    }
    if (cue != 0) SetCycleCue();
    if (stop > columns) stop = columns;
    if (stop < 0) stop = 0;
    Cycle(time, loops, direction == -1 ? CYCLE_BACKWARD : CYCLE_FORWARD, CYCLE_STOP_AT, stop);
}

void CastMemberImage::TrySetAlpha() {
    const int v = ReadIntIn(_currentStateStr, "Alpha", kNotGiven, 0, ConfigFile::kMaxAlpha);
    if (Given(v)) SetAlpha(v);
}

void CastMemberImage::TryFadeTo() {
    const int target = ReadIntIn(_currentStateStr, "FadeTo", kNotGiven, 0, ConfigFile::kMaxAlpha);
    if (!Given(target)) return;
    CueListener* listener = CueFor("FadeToCue");
    const unsigned int time = Duration(ReadIntIn(_currentStateStr, "FadeToTime", 1000, 0, ConfigFile::kMaxTime));
    if (target > GetAlpha())
        FadeIn(target, time, listener);
    else
        FadeOut(target, time, listener);
}

void CastMemberImage::TrySetScale() {
    const double scale = ReadDouble(_currentStateStr, "Scale", -999.0);
    if (Given(scale)) {
        SetScale(ScriptFloat(scale), 0.0f);
        return;
    }
    const double x = ReadDouble(_currentStateStr, "ScaleX", -999.0);
    const double y = ReadDouble(_currentStateStr, "ScaleY", -999.0);
    if (!Given(x) && !Given(y)) return;
    SetScale(Given(x) ? ScriptFloat(x) : GetScaleX(), Given(y) ? ScriptFloat(y) : GetScaleY());
}

void CastMemberImage::TryScaleTo() {
    const double scale = ReadDouble(_currentStateStr, "ScaleTo", -999.0);
    float x, y;
    if (Given(scale)) {
        x = y = ScriptFloat(scale);
    } else {
        const double sx = ReadDouble(_currentStateStr, "ScaleToX", -999.0);
        const double sy = ReadDouble(_currentStateStr, "ScaleToY", -999.0);
        if (!Given(sx) && !Given(sy)) return;
        x = Given(sx) ? ScriptFloat(sx) : GetScaleX();
        y = Given(sy) ? ScriptFloat(sy) : GetScaleY();
    }
    CueListener* listener = CueFor("ScaleToCue");
    const int time = std::max(0, ReadIntIn(_currentStateStr, "ScaleToTime", 1000, 0, ConfigFile::kMaxTime));
    const int tt = ReadInt(_currentStateStr, "ScaleToTimeTransform", 0);
    const double multiplier = ReadDouble(_currentStateStr, "ScaleToTimeTransformMultiplier", 1.0);
    ScaleTo(x, time, listener, Transform(tt), ScriptFloat(multiplier), y);
}

void CastMemberImage::TrySetRotation() {
    const double v = ReadDouble(_currentStateStr, "Rotation", -999.0);
    if (Given(v)) SetRotation(ScriptFloat(v));
}

void CastMemberImage::TryRotate() {
    const double v = ReadDouble(_currentStateStr, "Rotate", -999.0);
    if (Given(v)) Rotate(ScriptFloat(v), ReadIntIn(_currentStateStr, "RotateTime", 1, 0, ConfigFile::kMaxTime));
}

void CastMemberImage::TryRotateStop() {
    if (ReadInt(_currentStateStr, "RotateStop", 0) != 0)
        StopRotating(ReadInt(_currentStateStr, "RotateStopUpright", 1) != 0);
}

void CastMemberImage::TryRotateTo() {
    const double angle = ReadDouble(_currentStateStr, "RotateTo", -999.0);
    CueListener* listener = CueFor("RotateToCue");
    const int time = std::max(0, ReadIntIn(_currentStateStr, "RotateToTime", 1000, 0, ConfigFile::kMaxTime));
    const int tt = ReadInt(_currentStateStr, "RotateToTimeTransform", 0);
    const double multiplier = ReadDouble(_currentStateStr, "RotateToTimeTransformMultiplier", 1.0);
    float target;
    if (Given(angle)) {
        target = ScriptFloat(angle);
    } else {
        const double rel = ReadDouble(_currentStateStr, "RotateToRel", -999.0);
        if (!Given(rel)) return;
        target = ScriptFloat(static_cast<double>(GetRotation()) + rel);
    }
    RotateTo(target, time, listener, Transform(tt), ScriptFloat(multiplier));
}

void CastMemberImage::TryBlinkStop() {
    if (ReadInt(_currentStateStr, "BlinkStop", 0) != 0) StopBlinking();
}

void CastMemberImage::TryBlink() {
    const int times = ReadIntIn(_currentStateStr, "Blink", kNotGiven, INT_MIN, kMaxScriptCount);
    if (times <= 0) return;
    const int on = ReadIntIn(_currentStateStr, "BlinkTimeOn", 1000, 0, ConfigFile::kMaxTime);
    const int off = ReadIntIn(_currentStateStr, "BlinkTimeOff", 1000, 0, ConfigFile::kMaxTime);
    if (ReadInt(_currentStateStr, "BlinkCue", 0) != 0) SetBlinkCue();
    SetBlinkRate(on, off);
    Blink(times);
}

void CastMemberImage::TryChangeNextState() {
    const int delay = ReadIntIn(_currentStateStr, "ChangeNextState", kNotGiven, -ConfigFile::kMaxTime, ConfigFile::kMaxTime);
    if (!Given(delay)) return;
    _loopStateCounter = 0;
    ChangeState(NextState(GetState()), std::max(1, delay));
}

void CastMemberImage::TryChangeState() {
    const FrPoint p = ReadPoint(_currentStateStr, "ChangeState", FrPoint(kNotGiven, kNotGiven));
    if (!Given(p)) return;
    _loopStateCounter = 0;
    if (p.y < 1) NameWaitingDelay(_currentStateStr, "ChangeState", p.y, p.x);
    ChangeState(p.x, p.y);
}

void CastMemberImage::TryLoopState() {
    const FrPoint p = ReadPoint(_currentStateStr, "LoopState", FrPoint(kNotGiven, kNotGiven));
    if (!Given(p)) return;
    _loopStateCounter = std::max(1, ReadIntIn(_currentStateStr, "LoopCounter", 1, 1, kMaxScriptCount));
    _loopStateTime = ReadIntIn(_currentStateStr, "LoopTime", 100, 0, ConfigFile::kMaxTime);
    if (p.y < 1) NameWaitingDelay(_currentStateStr, "LoopState", p.y, p.x);
    // The loop step after the first run of the target parks it there, or, for a single
    // run, in the state after it.
    if (_loopStateTime < 1)
        NameWaitingDelay(_currentStateStr, "LoopTime", _loopStateTime,
                         _loopStateCounter > 1 ? p.x : NextState(p.x));
    ChangeState(p.x, p.y);
}

void CastMemberImage::NameWaitingDelay(const std::string& section, const char* key, int delay, int state) {
    if (!_namedWaits.insert(section + "/" + key).second) return;
    DebugVar2(DEBUG_INFO,
              "Animation %s: %s delay %d in %s never fires; the script waits in state %d until a cue or another "
              "change moves it",
              _animName.c_str(), key, delay, section.c_str(), state);
}

void CastMemberImage::TryCuePoint() {
    const int v = ReadInt(_currentStateStr, "CuePoint", kNotGiven);
    if (Given(v)) CallOutLast([&] { CuePoint(v); });
}

bool CastMemberImage::TryDone() {
    if (!Given(ReadInt(_currentStateStr, "Done", kNotGiven))) return false;
    ChangeState(999);
    return true;
}

void CastMemberImage::CuePoint(int value) {
    if (CueListener* listener = _animListener)
        CallOutLast([&] { listener->CuePoint(this, CUE_ANIMATION_SCRIPT, value); });
}

// ---- Cues: the sprite is its own cue listener while a script runs --------------------

void CastMemberImage::Cue(CastMember*, int, int) {
    const unsigned before = StateRequests();
    ChangeState(NextState(GetState()));
    _ownCueRequests += StateRequests() - before;
}

void CastMemberImage::Cue(CastMember*, int kind, std::string) {
    if (kind != CUE_SOUND_ENDED) return;
    const unsigned before = StateRequests();
    if (_soundCueState == kNotGiven) {
        ChangeState(NextState(GetState()));
    } else {
        _loopStateCounter = 0;
        ChangeState(_soundCueState);
        _soundCueState = kNotGiven;
    }
    _ownCueRequests += StateRequests() - before;
}
