// The hooks of the game's sprites: the library's work first, the game's answer last.
#pragma once

#include "game/Answers.h"
#include "game/Oracles.h"

#include "foundation/WatchedPtr.h"
#include "media/Font.h"
#include "stage/CastMember.h"
#include "stage/CastMemberImage.h"

#include "support/GameHooks.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace gamefuzz {

// What a sprite's own call can reach.
Ctx SpriteCtx(CastMember* self);

// The hooks of every sprite: the library's work first, the game's answer last.
template <class Base>
class Hooks : public Base {
public:
    template <class... A>
    explicit Hooks(A&&... a) : Base(std::forward<A>(a)...) {}

    // Known from the class: the sprite may be gone by the time a cue asks.
    static constexpr StepKind kStep = std::is_base_of_v<CastMemberDialog, Base> ? kDialogStep : kSpriteStep;

#define TYVO_VOID(name, params, args)                 \
    void name params override {                       \
        const Lifeline::Watch life = WatchOf(this); \
        const Step step;                              \
        /* The state script has fired: the state it runs is the one it reads. */ \
        if constexpr (std::string_view(#name) == "DoState") StateEntered(this, this->GetState()); \
        if constexpr (std::string_view(#name) == "DoBlinkState") {                  \
            /* A blink step shows or hides the sprite, whatever the game said before. */ \
            const bool shownBefore = this->IsVisible();                             \
            const int depth = g_depth;                                              \
            {                                                                       \
                const InStep in(this, kStep, step.main);                            \
                Base::name args;                                                    \
            }                                                                       \
            if (life.Alive() && this->IsVisible() != shownBefore) BlinkStepped(this, depth); \
        } else {                                                                    \
            const InStep in(this, kStep, step.main);                                \
            Base::name args;                                                        \
        }                                                                           \
        TYVO_AT(life, "CastMember::" #name, SpriteCtx(this));    \
    }
#define TYVO_BOOL(name, params, args)                 \
    bool name params override {                       \
        const Lifeline::Watch life = WatchOf(this); \
        const Step step;                              \
        if constexpr (std::string_view(#name) == "HandleMouseCanceled") ForgetMove(this); \
        const bool answer = [&] {                     \
            const InStep in(this, kStep, step.main);  \
            return Base::name args;                   \
        }();                                          \
        TYVO_AT(life, "CastMember::" #name, SpriteCtx(this));    \
        return answer;                                \
    }
    TYVO_SPRITE_HOOKS(TYVO_VOID, TYVO_BOOL)
    // The game's sprites take the stick when it comes over them, and so hear it leave.
    bool JoystickMove(int a, int b, int c, int d, bool taken) override {
        const Lifeline::Watch life = WatchOf(this);
        const bool answer = Base::JoystickMove(a, b, c, d, taken) || taken;
        TYVO_AT(life, "CastMember::JoystickMove", SpriteCtx(this));
        return answer;
    }
    TYVO_VOID(Paint, (Canvas * canvas, Rectangle* r), (canvas, r))
    TYVO_VOID(Update, (Canvas * canvas, Rectangle* r), (canvas, r))
#undef TYVO_VOID
#undef TYVO_BOOL
};

// The hooks a picture adds.
template <class Base>
class ImageHooks : public Hooks<Base> {
public:
    template <class... A>
    explicit ImageHooks(A&&... a) : Hooks<Base>(std::forward<A>(a)...) {}
    void OnLooped() override {
        const Lifeline::Watch life = WatchOf(this);
        const Step step;
        Base::OnLooped();
        TYVO_AT(life, "CastMemberImage::OnLooped", SpriteCtx(this));
    }
    // A text script hands the picture its text and justification.
    using Base::Init;
    void Init(std::string text, Font* font, const Color& colour, int width, int spacing) override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberImage::Init(text, font, colour, width, spacing);
        TYVO_AT(life, "CastMemberImage::Init", SpriteCtx(this));
    }
    void Justify(int justification, bool rebuild) override {
        const Lifeline::Watch life = WatchOf(this);
        CastMemberImage::Justify(justification, rebuild);
        TYVO_AT(life, "CastMemberImage::Justify", SpriteCtx(this));
    }
    void OnCycle(double fraction) override {
        const Lifeline::Watch life = WatchOf(this);
        const Step step;
        Base::OnCycle(fraction);
        TYVO_AT(life, "CastMemberImage::OnCycle", SpriteCtx(this));
    }
};

}  // namespace gamefuzz
