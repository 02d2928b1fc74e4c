// SDL's parts, and the font engine, started once a process: the fuzzer's own definitions of
// the calls that would start and stop them with each game.
#include "game/Process.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using gamefuzz::g_isCopy;
using gamefuzz::OnMain;

// Each game's application starts SDL and quits it when it goes, as a game does once. Started
// afresh for every input, SDL's sound, timer and devices are a good part of a game's cost; so the
// fuzzer's own definitions stand in for the library's calls: those parts start once and stay
// up. The video goes at each quit as it would: the screen, its pixel format and the queued
// events are freed there, so a library that goes on using them after its application went
// still reads freed memory, and the next game starts on a new screen and an empty queue.
//
// SDL's timer part is left out: its only use is SDL_AddTimer and SDL_SetTimer, which neither the
// library nor the game calls (SDL_GetTicks and SDL_Delay work without it), and once started it
// keeps a thread waking every millisecond for the life of the process, a tenth of the fuzzer's
// time spent waking it up.
extern "C" int SDL_Init(Uint32 flags) {
    using Init = int (*)(Uint32);
    static const auto real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "SDL_Init"));
    return real(flags & ~static_cast<Uint32>(SDL_INIT_TIMER));  // a part already started is left as it is
}

extern "C" void SDL_Quit(void) { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

// A forked copy of a game (a forbidden deletion played out) has none of its original's
// threads, the sound's among them: closing the sound there would wait for that thread for
// ever, or fault on what is left of its stack. The copy leaves the sound as it is; it ends
// with the game, unlike the original, which goes on to the next input.
extern "C" void Mix_CloseAudio(void) {
    using Close = void (*)();
    static const auto real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "Mix_CloseAudio"));
    if (!g_isCopy) real();
}

// The game's clock is a number the input moves, so a real wait on the main thread only costs
// time: a keyframe splash that lets its sounds fade out sleeps a second at its end, and the
// shell polls its loading threads every 20 ms. There a wait lasts a millisecond at most, long
// enough for the other threads to move on (the polls still loop until those are done). SDL's
// own threads, and the game's loading threads, keep their waits: the sound's pace is the
// disk audio driver's.
extern "C" void SDL_Delay(Uint32 ms) {
    using Delay = void (*)(Uint32);
    static const auto real = reinterpret_cast<Delay>(dlsym(RTLD_NEXT, "SDL_Delay"));
    real(ms > 1 && OnMain() ? 1 : ms);
}

// SDL's software fill writes each row with "rep stosl", which costs this machine's kind of
// processor eight times a plain memset: every frame fills the screen once in the library and
// again in the frame oracle's repaint, a tenth of a game's time. A 32-bit software surface is
// filled here to the same pixels over the same area (the whole clip, or a rectangle inside
// it, which SDL's clipping leaves as it is); anything else is SDL's.
extern "C" int SDL_FillRect(SDL_Surface* dst, SDL_Rect* dstrect, Uint32 color) {
    using Fill = int (*)(SDL_Surface*, SDL_Rect*, Uint32);
    static const auto real = reinterpret_cast<Fill>(dlsym(RTLD_NEXT, "SDL_FillRect"));
    if (dst == nullptr || dst->format == nullptr || dst->format->BitsPerPixel != 32 ||
        dst->format->BytesPerPixel != 4 || (dst->flags & SDL_HWSURFACE) != 0 || (dst->pitch & 3) != 0)
        return real(dst, dstrect, color);
    // A rectangle that reaches out of the clip is left to SDL's clipping.
    const SDL_Rect& clip = dst->clip_rect;
    const SDL_Rect* area = dstrect != nullptr ? dstrect : &clip;
    if (area->w == 0 || area->h == 0 || area->x < clip.x || area->y < clip.y ||
        area->x + area->w > clip.x + clip.w || area->y + area->h > clip.y + clip.h)
        return real(dst, dstrect, color);
    if (SDL_LockSurface(dst) != 0) return -1;
    Uint8* row = static_cast<Uint8*>(dst->pixels) + area->y * dst->pitch + area->x * 4;
    if ((reinterpret_cast<uintptr_t>(row) & 3) != 0) {
        SDL_UnlockSurface(dst);
        return real(dst, dstrect, color);
    }
    const bool sameBytes = color == (color & 0xFFu) * 0x01010101u;
    for (int y = area->h; y > 0; --y, row += dst->pitch) {
        if (sameBytes)
            std::memset(row, static_cast<int>(color & 0xFFu), static_cast<size_t>(area->w) * 4);
        else
            std::fill_n(reinterpret_cast<Uint32*>(row), area->w, color);
    }
    SDL_UnlockSurface(dst);
    return 0;
}

// The font engine too stays up, and a font closed is kept for the next open of its file at its
// size: every game opens the same score of fonts, a fifth of a game's cost when opened anew. Each
// open sets the font's style, so a kept font serves as a fresh one. Fonts open on loading
// threads as well.
namespace {
std::mutex g_fontsLock;
std::map<std::string, std::vector<TTF_Font*>>& SpareFonts() {
    static auto* spare = new std::map<std::string, std::vector<TTF_Font*>>;
    return *spare;
}
std::map<TTF_Font*, std::string>& FontsInUse() {
    static auto* inUse = new std::map<TTF_Font*, std::string>;
    return *inUse;
}
}  // namespace

extern "C" TTF_Font* TTF_OpenFont(const char* file, int size) {
    using Open = TTF_Font* (*)(const char*, int);
    static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "TTF_OpenFont"));
    const std::string key = std::string(file != nullptr ? file : "") + "@" + std::to_string(size);
    {
        const std::lock_guard<std::mutex> hold(g_fontsLock);
        std::vector<TTF_Font*>& spare = SpareFonts()[key];
        if (!spare.empty()) {
            TTF_Font* font = spare.back();
            spare.pop_back();
            FontsInUse()[font] = key;
            return font;
        }
    }
    TTF_Font* font = real(file, size);
    if (font == nullptr) return nullptr;
    const std::lock_guard<std::mutex> hold(g_fontsLock);
    FontsInUse()[font] = key;
    return font;
}

extern "C" void TTF_CloseFont(TTF_Font* font) {
    const std::lock_guard<std::mutex> hold(g_fontsLock);
    const auto it = FontsInUse().find(font);
    if (it == FontsInUse().end()) return;
    SpareFonts()[it->second].push_back(font);
    FontsInUse().erase(it);
}

extern "C" void TTF_Quit(void) {}
