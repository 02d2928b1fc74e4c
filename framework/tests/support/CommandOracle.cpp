/*
 * Judges whether a sprite or script still shows a command it was given, by comparing the recorded
 * command with the object's present state. A caller fills a GivenCommand as the command is given.
 * It then lets StateBegins, BlinkShowsOrHides and ShowPlacesInScreenCast note on it what the state
 * alone could not tell later. CommandShows or ScriptShows finally returns an empty string for a
 * match or an accepted exception, else a line for the test's message. The predicates in between
 * tell the caller beforehand which commands cannot be expected to hold. The sprite and script are
 * only read here; what changes is the command record.
 */
#include "support/CommandOracle.h"

#include "dialogs/CastMemberDialog.h"
#include "stage/AnimationManager.h"
#include "stage/Cast.h"
#include "stage/CastMember.h"
#include "stage/CastMemberImage.h"
#include "stage/Script.h"

#include <algorithm>
#include <sstream>

namespace tyvo::test {

namespace {

// Pointers to the sprite's own fields, formed where their protection allows it; applied
// to any sprite afterwards.
struct Fields : CastMember {
    // A pointer to an inherited member has the type of the class that declares it, so it applies
    // to a plain CastMember pointer and no Fields object is ever made. Renaming a field in
    // CastMember breaks the build here rather than the checks at run time.
    static constexpr auto visible = &Fields::_visible;
    static constexpr auto moving = &Fields::_moving;
    static constexpr auto dragging = &Fields::_dragging;
    static constexpr auto fadingIn = &Fields::_fadingIn;
    static constexpr auto fadingOut = &Fields::_fadingOut;
    static constexpr auto fadeTarget = &Fields::_fadeTarget;
    static constexpr auto hideAtFadeEnd = &Fields::_hideAtFadeEnd;
    static constexpr auto scaling = &Fields::_scaling;
    static constexpr auto targetScaleX = &Fields::_targetScaleX;
    static constexpr auto targetScaleY = &Fields::_targetScaleY;
    static constexpr auto targetX = &Fields::_targetX;
    static constexpr auto targetY = &Fields::_targetY;
    static constexpr auto stateLocked = &Fields::_stateLocked;
};

struct DialogFields : CastMemberDialog {
    static constexpr auto showUnderWay = &DialogFields::_showUnderWay;
    static constexpr auto fadesBlocked = &DialogFields::_fadesBlocked;
    // A pointer to a member function, not to a field, so it needs the parenthesised call form used
    // in ShowPlacesInScreenCast.
    static constexpr auto screen = &DialogFields::Screen;
};

struct ScriptFields : Script {
    static constexpr auto locked = &ScriptFields::_locked;
};

// Limits a requested alpha to 0..255 before it is compared with a fade's target: 300 is looked for
// as 255, and -5 as 0.
int Clamped(int alpha) { return std::min(255, std::max(0, alpha)); }

// Words for the fault messages. The target is named only while a fade runs, but a hide flag that
// is set is named even without one, since a leftover flag can be the reason for a mismatch.
std::string Fade(CastMember* s) {
    std::ostringstream os;
    os << (s->*Fields::fadingIn ? "fading in" : s->*Fields::fadingOut ? "fading out" : "not fading");
    if (s->Fading()) os << " to " << s->*Fields::fadeTarget;
    if (s->*Fields::hideAtFadeEnd) os << ", hiding at the end";
    return os.str();
}

// True when the sprite shows the cast's screen, itself or through screens nested between.
bool HostsScreenOf(CastMember* sprite, Cast* cast) {
    // Climbs from the cast to its screen, to the sprite hosting that screen, to that sprite's
    // cast, and so on. The limit of 64 levels ends the walk should the hosts ever form a ring.
    for (int depth = 0; depth < 64 && cast != nullptr; ++depth) {
        AnimationManager* screen = cast->GetAnimationManager();
        CastMember* host = screen != nullptr ? screen->GetHostMember() : nullptr;
        // A screen with no host is the outermost one, so the sprite was not met on the way up.
        if (host == nullptr) return false;
        if (host == sprite) return true;
        cast = host->GetCast();
    }
    return false;
}

}  // namespace

const char* CommandName(GivenCommand::Kind kind) {
    switch (kind) {
        case GivenCommand::ScaleTo: return "ScaleTo";
        case GivenCommand::FadeIn: return "FadeIn";
        case GivenCommand::FadeOut: return "FadeOut";
        case GivenCommand::FadeHide: return "FadeHide";
        case GivenCommand::FadeStop: return "FadeStop";
        case GivenCommand::MoveTo: return "MoveTo";
        case GivenCommand::SetVelocity: return "SetVelocity";
        case GivenCommand::ResetVelocity: return "ResetVelocity";
        case GivenCommand::NewFrameSequence: return "NewFrameSequence";
        case GivenCommand::ChangeState: return "ChangeState";
        case GivenCommand::CancelDragging: return "CancelDragging";
        case GivenCommand::Show: return "Show";
        case GivenCommand::Hide: return "Hide";
        case GivenCommand::SetCast: return "SetCast";
    }
    return "?";
}

void StateBegins(GivenCommand& command, int state) {
    // The mark is only ever set here, never cleared, so it survives whatever later states the
    // sprite goes through.
    if (command.kind == GivenCommand::ChangeState && command.state == state) command.ran = true;
}

void BlinkShowsOrHides(GivenCommand& command) {
    if (command.kind == GivenCommand::Show || command.kind == GivenCommand::Hide) command.ran = true;
}

bool EndingFadeHides(CastMember* s) {
    // All four conditions must hold together. A hiding fade to 0 gives false at alpha 40 and true
    // at alpha 0 while the fade is still marked as running; once the sprite is hidden it gives
    // false again.
    return s->*Fields::visible && s->*Fields::hideAtFadeEnd && s->Fading() && s->GetAlpha() == s->*Fields::fadeTarget;
}

bool ShowUnderWay(CastMember* s) {
    auto* dialog = dynamic_cast<CastMemberDialog*>(s);
    return dialog != nullptr && dialog->*DialogFields::showUnderWay;
}

bool ShowFadesInAfter(CastMember* s) {
    // The static_cast is valid only because ShowUnderWay, tested first, has already found the
    // sprite to be a dialog by dynamic_cast.
    return ShowUnderWay(s) && static_cast<CastMemberDialog*>(s)->GetFadeInTime() > 0;
}

bool RefusesFade(CastMember* s) { return !(s->*Fields::visible); }

bool ClosingBlocksFades(CastMember* s) {
    auto* dialog = dynamic_cast<CastMemberDialog*>(s);
    return dialog != nullptr && dialog->*DialogFields::fadesBlocked;
}

void ShowPlacesInScreenCast(GivenCommand& c, CastMember* s) {
    // This must run when the command is given: the show is over by the time of the check, and the
    // state no longer tells that one was under way.
    if (c.kind != GivenCommand::SetCast || !ShowUnderWay(s)) return;
    auto* dialog = static_cast<CastMemberDialog*>(s);
    // Shown already (the show's last OnAlpha): nothing of the show moves it again. In the
    // show's OnMove the dialog stands in its screen's cast already, and a cast given there
    // holds; the state cannot tell that one lost from the show's placing, and passes both.
    if (dialog->IsShown()) return;
    AnimationManager* screen = (dialog->*DialogFields::screen)();
    // Without a screen this stays null, and CommandShows then accepts no cast besides the one
    // asked for.
    c.showPlacesIn = screen != nullptr ? screen->GetCast() : nullptr;
}

std::string CommandShows(CastMember* s, const GivenCommand& c) {
    std::ostringstream why;
    why << CommandName(c.kind) << ": ";
    switch (c.kind) {
        case GivenCommand::ScaleTo: {
            // A scaleY of 0 stands for the same factor on both axes: scale 2 with scaleY 0 is
            // looked for as 2 x 2. The comparisons below are exact, with no tolerance.
            const float ty = c.scaleY != 0.0f ? c.scaleY : c.scale;
            if (s->*Fields::scaling && s->*Fields::targetScaleX == c.scale && s->*Fields::targetScaleY == ty)
                return "";
            // A short scale may already have run its course in the step that followed the hook.
            if (!(s->*Fields::scaling) && s->GetScaleX() == c.scale && s->GetScaleY() == ty) return "";
            why << "asked for a scale to " << c.scale << " x " << ty << "; the sprite is "
                << (s->*Fields::scaling ? "scaling to " : "not scaling, at ")
                << (s->*Fields::scaling ? s->*Fields::targetScaleX : s->GetScaleX()) << " x "
                << (s->*Fields::scaling ? s->*Fields::targetScaleY : s->GetScaleY());
            return why.str();
        }
        case GivenCommand::FadeIn:
        case GivenCommand::FadeOut:
        case GivenCommand::FadeHide: {
            // A fade is asked of a shown sprite only; a hidden one refuses it.
            if (!(s->*Fields::visible) && !s->Fading()) return "";
            const bool up = c.kind == GivenCommand::FadeIn;
            // FadeHide ignores the command's alpha and always looks for 0.
            const int target = c.kind == GivenCommand::FadeHide ? 0 : Clamped(c.alpha);
            const bool hides = c.kind == GivenCommand::FadeHide;
            // Direction, target and hide flag must all agree. A plain FadeOut to 0 is therefore
            // not satisfied by a running fade to 0 that would also hide the sprite.
            if ((up ? s->*Fields::fadingIn : s->*Fields::fadingOut) && s->*Fields::fadeTarget == target &&
                s->*Fields::hideAtFadeEnd == hides)
                return "";
            // A fade to where the sprite already stands has nothing to do: it is over at once.
            if (!s->Fading() && s->GetAlpha() == target && (!hides || !(s->*Fields::visible))) return "";
            why << "asked for a fade " << (up ? "in" : "out") << " to " << target << (hides ? ", hiding at the end" : "")
                << "; the sprite is " << Fade(s) << " at alpha " << s->GetAlpha()
                << (s->*Fields::visible ? "" : ", hidden");
            return why.str();
        }
        case GivenCommand::FadeStop:
            if (!s->Fading()) return "";
            why << "the sprite is still " << Fade(s);
            return why.str();
        case GivenCommand::MoveTo:
            // A move does not run while a velocity is set: the velocity steps the sprite.
            if (!s->HasVelocity() && s->*Fields::moving && s->*Fields::targetX == c.x &&
                s->*Fields::targetY == c.y)
                return "";
            // Likewise a short move that has already arrived.
            if (!s->HasVelocity() && !(s->*Fields::moving) && s->GetX() == c.x && s->GetY() == c.y) return "";
            why << "asked for a move to " << c.x << "," << c.y << "; the sprite is "
                << (s->HasVelocity() ? "under a velocity, " : "")
                << (s->*Fields::moving ? "moving to " : "at rest at ")
                << (s->*Fields::moving ? s->*Fields::targetX : s->GetX()) << ","
                << (s->*Fields::moving ? s->*Fields::targetY : s->GetY());
            return why.str();
        case GivenCommand::SetVelocity:
            // The command carries no speed to compare, so only the contradiction of a sprite that
            // has a velocity but is not moving is reported; a sprite without a velocity passes.
            if (!s->HasVelocity() || s->*Fields::moving) return "";
            why << "the sprite has a speed and stands still";
            return why.str();
        case GivenCommand::ResetVelocity:
            if (!s->HasVelocity() && !(s->*Fields::moving)) return "";
            why << "the sprite still " << (s->HasVelocity() ? "has a speed" : "moves");
            return why.str();
        case GivenCommand::NewFrameSequence: {
            auto* image = dynamic_cast<CastMemberImage*>(s);
            // Tested before the frames are read, because the cast gives null for a sprite that is
            // not an image.
            if (image == nullptr) return why.str() + "the sprite shows no image";
            const std::string now = image->GetFrameSequenceString();
            if (now == c.frames) return "";
            why << "asked for the frames " << c.frames << "; the sprite has " << now;
            return why.str();
        }
        case GivenCommand::ChangeState:
            if (s->GetState() == c.state || c.ran || s->*Fields::stateLocked) return "";
            why << "asked for state " << c.state << "; the sprite is in state " << s->GetState();
            return why.str();
        case GivenCommand::CancelDragging: {
            Cast* cast = s->GetCast();
            // Both sides must have let go: the sprite's own flag, and the cast's drag object,
            // which may be another sprite but not this one.
            if (!(s->*Fields::dragging) && (cast == nullptr || cast->GetDragObj() != s)) return "";
            why << (s->*Fields::dragging ? "the sprite is still dragging" : "its cast still drags it");
            return why.str();
        }
        case GivenCommand::Show:
            if (s->*Fields::visible || c.ran || s->GetCast() == nullptr || s->GetRect().IsEmpty()) return "";
            why << "the sprite is hidden";
            return why.str();
        case GivenCommand::Hide:
            if (!(s->*Fields::visible) || c.ran) return "";
            why << "the sprite is shown";
            return why.str();
        case GivenCommand::SetCast:
            // Membership is checked from both ends, the sprite's cast pointer and the cast's own
            // list. With a null cast there is no list to ask, so the pointer alone decides.
            if (s->GetCast() == c.cast && (c.cast == nullptr || c.cast->Contains(s))) return "";
            // A nested screen's host is refused by the casts of the screens nested in it.
            if (HostsScreenOf(s, c.cast)) return "";
            // A dialog's show puts it in its screen's cast after the hooks it calls.
            if (c.showPlacesIn != nullptr && s->GetCast() == c.showPlacesIn && c.showPlacesIn->Contains(s)) return "";
            why << "the sprite is " << (s->GetCast() == c.cast ? "not listed by that cast" : "in another cast");
            return why.str();
    }
    // Each case above returns, so this is reached only by a kind outside the enumeration.
    return why.str() + "unknown command";
}

std::string ScriptShows(Script* script, int state) {
    // The previous state counts too: asked for state 5, a script now in state 6 with 5 before it
    // passes. A change still waiting as the next state does not pass, and the message shows it.
    if (script->GetState() == state || script->GetPrevState() == state || script->*ScriptFields::locked) return "";
    std::ostringstream why;
    why << "ChangeState: asked for state " << state << " of the script " << script->GetName() << "; it is in state "
        << script->GetState() << " (before it " << script->GetPrevState() << ", next " << script->GetNextState() << ")";
    return why.str();
}

}  // namespace tyvo::test
