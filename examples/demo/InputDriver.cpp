/*
 * Turns pointer and key actions into SDL events put on SDL's own queue. The two local helpers fill
 * in the mouse events, and the class's methods build clicks, drags and typing from them. Nothing
 * is handled here: events wait in push order until the queue is read.
 */
#include "InputDriver.h"

#include <cctype>

namespace {

void PushButton(Uint8 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // The fields are unsigned, so callers keep coordinates non-negative: -1 would arrive as 65535.
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&e);
}

void PushMotion(int x, int y, Uint8 buttons) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.state = buttons;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    SDL_PushEvent(&e);
}

}  // namespace

void InputDriver::PushMove(int x, int y) { PushMotion(x, y, 0); }
void InputDriver::PushDrag(int x, int y) { PushMotion(x, y, SDL_BUTTON(SDL_BUTTON_LEFT)); }

void InputDriver::PushPress(int x, int y) { PushButton(SDL_MOUSEBUTTONDOWN, x, y); }
void InputDriver::PushRelease(int x, int y) { PushButton(SDL_MOUSEBUTTONUP, x, y); }

void InputDriver::PushClick(int x, int y) {
    PushMove(x, y);
    PushPress(x, y);
    PushRelease(x, y);
}

void InputDriver::PushKey(SDLKey key, unsigned short character) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = KMOD_NONE;
    e.key.keysym.unicode = character;
    SDL_PushEvent(&e);
    // SDL copies the event when it is pushed, so the same one can be altered for the release.
    e.type = SDL_KEYUP;
    e.key.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void InputDriver::PushText(const std::string& text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Key symbols are lowercase, the character keeps its case: 'A' goes out as key 97 with
        // character 65.
        PushKey(static_cast<SDLKey>(std::tolower(u)), u);
    }
}
