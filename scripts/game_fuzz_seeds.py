#!/usr/bin/env python3
"""Writes the seed corpus of the game fuzz target (fuzz/game_fuzz.cpp) into
fuzz/corpus/game_fuzz/: a handful of short games, each written as the target reads its
input, so that the fuzzer starts from games that reach the menu, the board, the dialog, a
drag and a drop, the game itself and the quit.

The input, as the target reads it:
  - one byte of set-up (bit 0: the shell loads its menu on a thread; bit 1: the game is
    launched on a saved game; bit 2: the splash fades in no time; bits 4-7 at 5: the
    shell's splash is a keyframe animation);
  - per frame: a step byte (bits 0-1: the clock's step 16/33/100/400 ms; bit 2: a second
    answer this frame; bit 3: the player's events follow; bit 4: an aimed answer follows),
    the index of the frame's call that answers (0: none), the second one's distance after
    it when bit 2 is set, the aimed answer when bit 4 is set (the row's slot in two bytes,
    then eight bytes of the answer played at the row's next call, whatever its place in
    its frame), then the events (a count 0-3, each event a kind and its values);
  - at each answering call: an action byte (below 128 nothing, 128-159 a deletion its row
    allows and a byte choosing the victim, 160-253 a command and its bytes, 254 0xA5 a
    deletion its row forbids, played in a forked copy).
It also writes the target's dictionary (fuzz/game_fuzz.dict): the opening bytes of each
answer a game gives, so that a mutation can put a whole answer where another was, and for
each row of docs/callouts.md a frame aiming an answer at it (and one aiming the forbidden
deletion at it).
Usage: scripts/game_fuzz_seeds.py [folder]   (default fuzz/corpus/game_fuzz)
"""
import os
import sys

# Event kinds (the byte is read modulo 12).
MOTION, DOWN, UP, KEY, ACTIVE, JOY, USER, EXPOSE = 0, 2, 4, 6, 8, 9, 10, 11
# Points: a byte below 160 is a board sprite (index modulo the board's size: 0 plain,
# 1 picture, 2 button, 3 text, 4 input, 5 nested screen, 6 dialog; on the dialog, the byte
# divided by 32 picks its item: 0 the button, 2 the box, 4 the slider); 160-199 a fixed spot
# (modulo 8: the start, quit, receiver, a corner, the options, rules, player and update
# buttons); above, raw x and y.
START, QUIT, RECEIVER, CORNER, OPTIONS, RULES, PLAYER, UPDATE = range(160, 168)
DIALOG_OK, DIALOG_BOX, DIALOG_SLIDER = 6, 76, 146
# Joystick events (a kind, a value, then the point the stick cursor moves to).
JOY_AXIS, JOY_BALL, JOY_HAT, JOY_DOWN, JOY_UP = range(5)
# Keys (modulo 10).
RETURN, ESCAPE, DELETE, UP_KEY, DOWN_KEY, KEY_A, KEY_B, SPACE, KEY_P, BACKSPACE = range(10)
# Commands (modulo 68) given at an answering call, with the bytes each reads.
COMMANDS = 68
HIDE, SHOW, FADE_IN, FADE_OUT, MOVE_TO, SET_CAST, CHANGE_STATE, SAFE_DELETE, REMOVE_ALL = range(9)
PAUSE, RESUME, SCREEN_FADE_IN, SCREEN_FADE_OUT, SCREEN_FADE_TO, SCREEN_SET_CAST = 18, 19, 20, 21, 22, 23
TRANSITION, SHOW_DIALOG, DETACH_DIALOG, SHELL_STATE, QUIT_NOW = 24, 25, 26, 27, 28
TIMER_START, LOADER, KEY_NOW = 29, 35, 37
CYCLE, SCALE, ROTATE, BLINK = 14, 15, 16, 17
TIMER_PAUSE, TIMER_RESUME, TIMER_ADD, SOUND = 31, 32, 33, 34
ANIM_SCRIPT, OFFER_UPDATE, MODELESS, ACCEPTS, DRAGGABLE, TO_RECEIVER = 40, 41, 42, 43, 44, 45
SCREEN_MODE, SOUND_STATE, SAVE_GAME = 46, 47, 48
CANCEL_DRAG, FADE_HIDE, DELETE_TRANSITION, MORE_CONTROLS = 49, 50, 51, 52
TAKE_IN, CLEAR_CONTROLS, SOUND_WAITED, ADD_TEXT, STORE_LOADER = 53, 54, 55, 56, 57
# The sound commands: the pause with its audio (from the pause button: 1) and its end; many
# sounds at once (how many: 4, 12, 40, 64; loops: once, 3, until the input is spent; by name:
# 1); a sound faded in (end, grp1, bad, nobody; 5, 30, 150, 600 ms; loops); the sounds faded
# out (0 all, else 1 + the channel; ms); the group in order (loops, restart, from the first);
# the music (play, fade in, fade out; ms); a volume (music: 1; 0, 50, 100 %) from the options
# dialog when shown; the options dialog shown.
PAUSE_AUDIO, RESUME_AUDIO, MANY_SOUNDS, SOUND_FADE_IN, SOUNDS_FADE_OUT = 58, 59, 60, 61, 62
IN_ORDER, MUSIC, VOLUME, SHOW_OPTIONS = 63, 64, 65, 66
# The game's own font (size 10 + value % 8; a value of 8 or more: a file the game lacks), opened
# and registered by a name, or taken back and closed.
GAME_FONT = 67
ONCE, THRICE, LOOPING = 0, 1, 2
MS_5, MS_30, MS_150, MS_600 = 0, 1, 2, 3
S_END, S_GRP, S_BAD, S_NOBODY = 0, 1, 2, 3
SOUNDS_VOLUME, MUSIC_VOLUME = 0, 1
PLAY_MUSIC, MUSIC_FADE_IN, MUSIC_FADE_OUT = 0, 1, 2
# Animation scripts (modulo 5): a cue point, a text, a sound waited out (registered, not
# decoding, registered by nobody).
SCRIPT_SOUND, SCRIPT_BAD_SOUND, SCRIPT_NOBODYS_SOUND = 2, 3, 4
# Focus events: [ACTIVE, gain, 1] is the input focus.
FOCUS_LOST, FOCUS_BACK = [ACTIVE, 0, 1], [ACTIVE, 1, 1]
# Shell states a SHELL_STATE command picks (modulo 10).
BACK_TO_MENU, MENU_FADE_OUT = 1, 7
# Set-up bits.
NO_SPLASH_FADE, KEYFRAME_SHELL = 4, 0x50
# Targets of a sprite command: 0 the sprite called (if any), else 1 + the board's index.
PLAIN, PICTURE, BUTTON, INPUT, NESTED, DIALOG = 1, 2, 3, 5, 6, 7


AIM_BYTES = 8
ROW_SLOTS = 4096  # the target's kRowSlots
FORBIDDEN = [254, 0xA5]  # the mark of a deletion the row forbids; a byte choosing the victim follows


def row_key(cell):
    """A row's name as the target reads it: "`Class::Method` (what)" -> "Class::Method (what)"."""
    a = cell.find("`")
    b = cell.find("`", a + 1)
    if a < 0 or b < 0:
        return ""
    key = cell[a + 1:b]
    rest = cell[b + 1:].strip(" \t")
    if len(rest) > 2 and rest[0] == "(" and rest[-1] == ")":
        key += " " + rest
    return key


def rows():
    """The rows of docs/callouts.md, in the order of the file."""
    here = os.path.dirname(os.path.abspath(__file__))
    out = []
    with open(os.path.join(here, "..", "docs", "callouts.md")) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.startswith("| `"):
                continue
            cells = [c.strip(" \t") for c in line[1:].split("|")]
            if len(cells) < 3:
                continue
            key = row_key(cells[0])
            if key and key not in out:
                out.append(key)
    return out


def slot(row):
    """The row's slot, as the target hashes it (FNV-1a, modulo its slots)."""
    h = 2166136261
    for ch in row.encode():
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return h % ROW_SLOTS


class Game:
    def __init__(self, setup=0):
        self.bytes = bytearray([setup])

    def frame(self, step=1, answer=0, events=(), answers=(), aim=None):
        """One frame: events is a list of byte lists; answers the bytes of the answer; aim
        a row and the bytes of the answer to its next call."""
        flags = step & 3
        if events:
            flags |= 8
        if aim is not None:
            flags |= 16
        self.bytes += bytes([flags, answer])
        if aim is not None:
            row, what = aim
            s = slot(row)
            what = list(what)[:AIM_BYTES]
            self.bytes += bytes([s >> 8, s & 0xFF] + what + [0] * (AIM_BYTES - len(what)))
        if events:
            self.bytes.append(len(events))
            for e in events:
                self.bytes += bytes(e)
        self.bytes += bytes(answers)
        return self

    def wait(self, frames, step=1):
        for _ in range(frames):
            self.frame(step)
        return self

    def click(self, point, button=0):
        self.frame(events=[[MOTION, point, 0]])
        self.frame(events=[[DOWN, point, button]])
        return self.frame(events=[[UP, point, button]])

    def key(self, k):
        self.frame(events=[[KEY, k, 0]])
        return self.frame(events=[[KEY, k, 1]])

    def drag(self, point, to_x, to_y):
        self.frame(events=[[DOWN, point, 0]])
        for i in range(1, 4):
            self.frame(events=[[MOTION, 255, to_x * i // 3, to_y * i // 3, 1]])
        return self.frame(events=[[UP, 255, to_x, to_y, 0]])

    def command(self, at, cmd, *values):
        return self.frame(answer=at, answers=[200, cmd, *values])


def seeds():
    menu = 40  # frames until the menu and its board are up
    out = {}
    out["menu-idle"] = Game().wait(menu + 10)
    # The start button (with a player) starts the game: the shell's own hooks, the game's
    # board on the game cast, the game's keys.
    g = Game().wait(menu).click(START).wait(40)
    for k in (KEY_A, RETURN, ESCAPE, SPACE, DELETE):
        g.key(k)
    for sprite in range(7):
        g.click(sprite)
    out["start-game"] = g.wait(20)
    # The game ends its shell in the start button's own handling, which no row allows: the
    # forked copy must stop at the library's assertion.
    out["start-forbidden"] = Game().wait(menu).click(START).frame(answer=5, answers=[254, 0xA5, 0]).wait(20)
    # A piece picked up and dropped away from any receiver glides home; then one dropped
    # on the receiver.
    g = Game().wait(menu)
    for sprite in (0, 1, 2, 5):
        g.drag(sprite, 230, 40).wait(15, step=2)
    g.drag(1, 255, 255).wait(15, step=2)
    out["drag-drop"] = g
    # The dialog shown by a command, pressed with the mouse, Return and Escape, then closed.
    g = Game().wait(menu).command(1, SHOW_DIALOG, 0, 0).wait(10)
    g.click(6).command(1, SHOW_DIALOG, 1, 1).wait(10).key(RETURN).command(1, SHOW_DIALOG, 0, 0)
    g.wait(5).key(ESCAPE).command(2, SHOW_DIALOG, 1, 0).wait(5).key(UP_KEY).key(DELETE)
    out["dialog"] = g.command(1, DETACH_DIALOG).wait(10)
    # Pause and resume, fades of the screen and of sprites, a transition, the timer.
    g = Game().wait(menu)
    g.command(1, PAUSE, 0).wait(5).command(1, RESUME).wait(5)
    g.command(2, SCREEN_FADE_OUT, 100, 0).wait(10).command(2, SCREEN_FADE_IN, 100, 0).wait(10)
    g.command(3, FADE_OUT, 1, 100).command(3, FADE_IN, 2, 100).wait(10)
    g.command(1, TRANSITION, 100).wait(20, step=2)
    g.command(1, TIMER_START, 50, 20).wait(20, step=2)
    out["pause-fade"] = g
    # Sprites cycled, scaled, turned and blinking; the timer paused, resumed and given more
    # time; a sound that tells when it ends.
    g = Game().wait(menu)
    g.command(1, CYCLE, 2, 100, 1, 0).wait(10, step=2).command(1, SCALE, 3, 1, 100).wait(8, step=2)
    g.command(1, ROTATE, 2, 90, 100).wait(8, step=2).command(1, BLINK, 3, 2).wait(10, step=2)
    g.command(1, TIMER_START, 200, 20).wait(2).command(1, TIMER_PAUSE).wait(3).command(1, TIMER_RESUME)
    g.command(1, TIMER_ADD, 100).wait(3).command(1, SOUND).wait(20, step=2)
    out["effects"] = g
    # Sprites moved, sent to another cast, hidden and shown, deleted at the frame's end;
    # the shell sent back to the menu.
    g = Game().wait(menu)
    g.command(1, MOVE_TO, 2, 200, 150, 100).wait(10, step=2)
    g.command(2, HIDE, 1).wait(3).command(2, SHOW, 1).wait(3)
    g.command(1, SET_CAST, 3, 1).wait(5).command(1, SAFE_DELETE, 4).wait(5)
    g.command(1, CHANGE_STATE, 1, 2).wait(5).command(1, SHELL_STATE, 1, 0).wait(30)
    out["commands"] = g.command(1, SAFE_DELETE, 1).wait(10)
    # A loading thread of the game's own (its hook does no more than load), then the quit.
    g = Game(setup=1).wait(menu).command(1, LOADER, 0).wait(5)
    out["loader-quit"] = g.click(QUIT).wait(30)
    # The other buttons, the keyboard, the window's focus, a joystick, the game's own events.
    g = Game().wait(menu)
    for button in (1, 2):
        g.click(0, button).click(RECEIVER, button)
    g.frame(events=[[ACTIVE, 0, 0], [ACTIVE, 0, 1], [ACTIVE, 0, 2]]).wait(3)
    g.frame(events=[[ACTIVE, 1, 0], [ACTIVE, 1, 1], [ACTIVE, 1, 2]]).wait(3)
    g.frame(events=[[JOY, JOY_AXIS, 200, 0], [JOY, JOY_BALL, 10, 1], [JOY, JOY_HAT, 0, 0]])
    g.frame(events=[[JOY, JOY_DOWN, 0, 0], [JOY, JOY_UP, 0, 0]])
    g.frame(events=[[USER, 0], [USER, 1], [EXPOSE, 1]]).frame(events=[[EXPOSE, 7]]).wait(3)
    for k in (KEY_A, KEY_B, BACKSPACE, RETURN, KEY_P):
        g.click(4).key(k)
    out["events"] = g.wait(10)
    # Deletions the rows allow, at the first calls of a few frames.
    g = Game().wait(menu)
    for at in (3, 5, 7, 14, 20, 26):
        g.frame(answer=at, answers=[130, at]).wait(3)
    out["deletions"] = g.wait(10)
    # The menu's other buttons: options, rules, the player's list, and the update the game
    # offers; each dialog closed with Escape.
    g = Game().wait(menu)
    for button in (OPTIONS, RULES, PLAYER):
        g.click(button).wait(15).key(ESCAPE).wait(5)
    out["menu-buttons"] = g.command(1, OFFER_UPDATE).wait(3).click(UPDATE).wait(15).key(ESCAPE).wait(5)
    # The stick: over a sprite and off it, its buttons on a sprite, its hat.
    g = Game().wait(menu)
    for sprite in (0, 1, 2):
        g.frame(events=[[JOY, JOY_AXIS, 200, sprite]]).frame(events=[[JOY, JOY_BALL, 10, CORNER]])
        g.frame(events=[[JOY, JOY_DOWN, 1, sprite], [JOY, JOY_UP, 1, sprite], [JOY, JOY_HAT, 1, sprite]])
    out["joystick"] = g.wait(5)
    # Animation scripts on the picture: a cue point, a text; the button pressed and held
    # while the mouse leaves it and comes back; keys that no sprite takes (the input hidden);
    # a drop the receiver accepts; a sprite handed to the receiver.
    g = Game().wait(menu)
    g.command(1, ANIM_SCRIPT, PICTURE, 0).wait(5).command(1, ANIM_SCRIPT, PICTURE, 1).wait(5)
    g.command(1, DRAGGABLE, BUTTON, 0).frame(events=[[DOWN, 2, 0]]).frame(events=[[MOTION, 255, 50, 160, 1]])
    g.frame(events=[[MOTION, 2, 1]]).frame(events=[[MOTION, 255, 50, 160, 1]]).frame(events=[[UP, 255, 50, 160, 0]])
    g.command(1, DRAGGABLE, BUTTON, 1)
    g.command(1, HIDE, INPUT).key(KEY_A).key(SPACE).command(1, SHOW, INPUT)
    g.command(1, ACCEPTS, 1).drag(2, 200, 184).wait(15, step=2)
    g.command(1, TO_RECEIVER, PLAIN, 100).wait(10, step=2)
    out["scripts-mouse"] = g.wait(5)
    # The dialog (a closed dialog is gone): pressed on its box and its slider, its keys, a
    # press outside it while modal, and Return; in another game, left to time out.
    g = Game().wait(menu).command(1, SHOW_DIALOG, 0, 0).wait(10)
    g.click(DIALOG_BOX).wait(3).click(DIALOG_SLIDER).drag(DIALOG_SLIDER, 60, 120).wait(3)
    for k in (UP_KEY, DOWN_KEY, DELETE):
        g.key(k)
    g.command(1, MODELESS, 0).click(CORNER).wait(3).key(RETURN)
    out["dialog-items"] = g.wait(10)
    # The game started, shown full screen and back in a window, then sent back to the menu
    # (the shell ends its game there).
    g = Game().wait(menu).click(START).wait(30)
    g.command(1, SCREEN_MODE, 1).wait(3).command(1, SCREEN_MODE, 0).wait(3)
    out["back-to-menu"] = g.command(1, SHELL_STATE, BACK_TO_MENU, 0).wait(30)
    # The player's list (one player): the player chosen with the keys, then deleted and
    # the deletion confirmed with Return.
    g = Game().wait(menu).click(PLAYER).wait(15).key(DOWN_KEY).key(RETURN).wait(10)
    out["play-as"] = g.click(PLAYER).wait(15).key(DOWN_KEY).key(DELETE).wait(25).key(RETURN).wait(10)
    out["dialog-timeout"] = Game().wait(menu).command(1, SHOW_DIALOG, 1, 0).wait(10, step=2)
    # Answers aimed at a row. The application deleted inside the shell's DeleteSplashObjects,
    # which forbids it: the forked copy must stop at the assertion naming the hook (it went
    # on into CreateMenuObjects and freed memory). The victim byte 5 picks the application
    # among the screen and it, or among the cast, the screen and it.
    out["app-in-delete-splash"] = Game().wait(2).frame(aim=("AppScript::DeleteSplashObjects", FORBIDDEN + [5])).wait(menu)
    # The looping picture told it looped, answering with an empty frame sequence; a piece
    # dropped away from any receiver deleted as it starts gliding home (forbidden there).
    g = Game().wait(menu).frame(aim=("CastMemberImage::OnLooped", [200, 10, 0, 0])).wait(10, step=2)
    out["looped-no-frames"] = g
    g = Game().wait(menu).drag(0, 230, 40).wait(15, step=2)
    g.frame(aim=("CastMember::StartMoving", FORBIDDEN + [0]))
    out["startmoving-forbidden"] = g.drag(2, 230, 40).wait(15, step=2)
    # The game launched on a saved game of its player (set-up bit 1): the shell asks which
    # mode it stands for, then starts it.
    out["saved-game"] = Game(setup=2).wait(menu + 20)
    # A sound by name that changes the listener's state as it ends; a saved game written
    # with the game's own data.
    g = Game().wait(menu).command(1, SOUND_STATE, 2, 10).wait(20, step=2)
    out["sound-state-save"] = g.command(1, SAVE_GAME).wait(5)
    # Commands given to a sprite inside the step that called the game: a scale asked for
    # again as a scale ends, a fade in at the end of a fade out, a drag refused as it
    # starts, a script sent back to its first state from its last state's cue point.
    # (Each behaviour ends in the long frame after it starts: its first step is its last.)
    g = Game().wait(menu).command(1, SCALE, PLAIN, 0, 50)
    g.frame(step=2, aim=("CastMember::OnScale", [200, SCALE, 0, 1, 100])).wait(10, step=2)
    g.command(1, FADE_OUT, PLAIN, 0).frame(step=2, aim=("CastMember::OnAlpha", [200, FADE_IN, 0, 100]))
    g.wait(10, step=2)
    g.frame(aim=("CastMember::StartDragging", [200, CANCEL_DRAG, 0]))
    g.drag(2, 230, 40).wait(10, step=2)
    g.command(1, ANIM_SCRIPT, PICTURE, 0).frame(aim=("CueListener::CuePoint", [200, CHANGE_STATE, 0, 1]))
    out["commands-in-hooks"] = g.wait(15, step=2)
    # The game's dialog sent back to its first state from the shell's script step: it runs
    # that state in the frame's animation, and the state asks at once for the time-out
    # watch (state 1), which the state reads when the command is read.
    g = Game().wait(menu).frame(aim=("Script::DoScript", [200, CHANGE_STATE, DIALOG, 0]))
    out["dialog-state-asked-in-script-step"] = g.wait(10)
    # A transition deleted in its own end cue, and one deleted as it runs; a sound whose
    # end cue adds the layout dialog's next controls (the dialog's animation control plays
    # a sound on each pass).
    g = Game().wait(menu).command(1, TRANSITION, 100).frame(aim=("CueListener::Cue (screen fade)", [200, DELETE_TRANSITION]))
    g.wait(10, step=2).command(1, TRANSITION, 200).wait(1).command(1, DELETE_TRANSITION).wait(10, step=2)
    g.command(1, SOUND).frame(aim=("CueListener::Cue (sound ended)", [200, MORE_CONTROLS])).wait(20)
    out["transitions-sounds"] = g.command(1, FADE_HIDE, PLAIN, 100).wait(10, step=2)
    # The nested screen's own script ends its screen in a state (the victim byte 2 picks
    # the screen among self, cast and screen); then the player clicks the panel.
    g = Game().wait(menu).frame(aim=("Script::DoState", [128, 2])).wait(5)
    for _ in range(3):
        g.click(5)
    out["nested-script-ends"] = g.wait(20)
    # A transition of the nested screen under way (its script's state starts it, as long as
    # it may be) when the game hands that screen the cast it sits on (0: the menu's), which
    # the primary screen shows too: the primary screen must stay lit.
    g = Game().wait(menu).frame(aim=("Script::DoState", [200, TRANSITION, 255])).wait(8)
    out["nested-screen-shows-the-menu-in-transition"] = g.frame(aim=("Script::DoState", [200, SCREEN_SET_CAST, 0])).wait(20)
    # The nested screen handed the cast it sits on (0: the menu's) with no transition, on a
    # screen painted on one page (full screen, 1, without the video memory for two): both
    # screens show the looping picture, and each must show its every frame, though the
    # nested screen paints the cast first.
    g = Game().wait(menu).command(1, SCREEN_MODE, 1).wait(3)
    g.frame(aim=("Script::DoState", [200, SCREEN_SET_CAST, 0]))
    out["nested-screen-shows-the-menu"] = g.wait(20)
    # The nested screen's host scaled to half its width and its full height at once (6: the
    # board's nested screen; 0: a scale of 0.5; 0: no time): the looping picture inside it
    # must be painted again wherever it shows, down the whole height of the host.
    g = Game().wait(menu).command(1, SCALE, 6, 0, 0)
    out["nested-screen-scaled-unevenly"] = g.wait(30, step=2)
    # A transition of the primary screen (started from the application's frame) deleted in
    # its own end cue: the screen must come back.
    g = Game().wait(menu).frame(aim=("Application::DoIt", [200, TRANSITION, 100]))
    out["transition-deleted-in-cue"] = g.frame(aim=("CueListener::Cue (screen fade)", [200, DELETE_TRANSITION])).wait(10, step=2)
    # The game under way on a screen it faded out, whose cast the game deletes (a sprite of
    # it deletes it as it animates: the victim byte 1 picks the cast after the sprite); a
    # transition started on that black screen with no cast waits for the cast the game
    # shows next (0: the menu's), then ends at once and shows the screen again.
    g = Game().wait(menu).click(START).wait(30).command(1, SCREEN_FADE_OUT, 10, 1).wait(5)
    g.frame(aim=("CastMember::Animate", [128, 1])).wait(5)
    g.frame(aim=("Application::DoIt", [200, TRANSITION, 100])).wait(5)
    out["transition-on-a-screen-with-no-cast"] = g.frame(aim=("Application::DoIt", [200, SCREEN_SET_CAST, 0])).wait(10)
    # The menu and the game's cast share the primary screen's fade overlay. The nested
    # screen is handed the game's cast (1) and fades it out slowly, while the primary screen
    # fades the menu to 165 at once: the looping picture the primary screen paints again at
    # every frame must still show the menu's fade, not the nested screen's.
    g = Game().wait(menu).frame(aim=("Script::DoState", [200, SCREEN_SET_CAST, 1])).wait(3)
    g.frame(aim=("Script::DoState", [200, SCREEN_FADE_OUT, 250, 1])).wait(2)
    out["two-screens-fade-the-casts-of-one"] = g.frame(aim=("Application::DoIt", [200, SCREEN_FADE_TO, 165, 0, 1])).wait(20)
    # The nested screen turned, a cross-fade started on it (from its own script's state) and
    # the game paused: a paused host is not animated, while the cross-fade goes on changing
    # the turned picture, which the screen must still show.
    g = Game().wait(menu).frame(aim=("Application::DoIt", [200, ROTATE, NESTED, 30, 0])).wait(3)
    g.frame(aim=("Script::DoState", [200, TRANSITION, 250])).wait(3)
    out["turned-nested-screen-fades-while-paused"] = g.frame(aim=("Application::DoIt", [200, PAUSE, 0])).wait(30)
    # The nested screen's host moved into its own nested screen's cast (the cast of the
    # nested script's state): refused, it stays on the board and goes once at the end.
    out["host-moved-into-its-own-nested-cast"] = Game().wait(menu).frame(
        aim=("Script::DoState", [200, SET_CAST, NESTED, 2])).wait(5)
    # A piece dropped away from any receiver, its drag refused by the game as its move home
    # starts (0: the sprite called): its listener hears the end of the drag from the drop.
    g = Game().wait(menu).frame(aim=("CastMember::StartMoving", [200, CANCEL_DRAG, 0]))
    out["drag-refused-in-the-move-home"] = g.drag(2, 230, 40).wait(15, step=2)
    # Shown sprites taken in by the game's cast, which is not shown, as they stand: their
    # pictures must leave the menu's screen.
    g = Game().wait(menu)
    for sprite in (PLAIN, PICTURE, BUTTON):
        g.frame(aim=("Application::DoIt", [200, TAKE_IN, sprite, 1])).wait(3)
    out["taken-in-elsewhere"] = g.wait(5)
    # Sounds played and waited out at the end of a frame: the next sound to start, the
    # layout dialog's own as its animation plays, hands their end cues to the game from
    # inside the dialog's walk of its controls. In one game each cue adds the dialog's next
    # controls (the list outgrows its room), in another the fifth cue empties the dialog.
    for name, answers in (("sound-cue-adds-controls", [[200, MORE_CONTROLS]] * 8),
                          ("sound-cue-clears-controls", [[0]] * 4 + [[200, CLEAR_CONTROLS]] + [[0]] * 3)):
        g = Game().wait(menu)
        for i, answer in enumerate(answers):
            g.frame(aim=("CueListener::Cue (sound ended)", answer))
            g.frame(aim=("Application::DoIt", [200, SOUND_WAITED])).wait(1 + i % 3)
        out[name] = g
    # The shell whose splash is a keyframe animation, its splash fading in a while or at
    # once; the plain splash fading at once. Each goes on to the menu and the game.
    for name, setup in (("keyframe-splash", KEYFRAME_SHELL), ("keyframe-splash-no-fade", KEYFRAME_SHELL | NO_SPLASH_FADE),
                        ("splash-no-fade", NO_SPLASH_FADE)):
        out[name] = Game(setup=setup).wait(menu + 30).click(START).wait(20)
    # The game's listener deleted in a sound's end cue (the victim byte 1 picks the listener
    # among the screen and it); then the dialogs that listened press their buttons and time
    # out, and must not reach it.
    g = Game().wait(menu).frame(aim=("CueListener::Cue (sound ended)", [128, 1])).command(1, SOUND).wait(6)
    g.command(1, SHOW_DIALOG, 0, 0).wait(5).click(DIALOG_OK).wait(3).command(1, SHOW_DIALOG, 1, 0).wait(3)
    out["listener-deleted"] = g.key(RETURN).wait(5).command(1, SHOW_DIALOG, 1, 0).wait(10, step=2)
    # A text added to the game's dialog, whose item the game deletes as the dialog asks about
    # it, which the row forbids (the victim byte 5 picks the item among self, screen, dialog,
    # another sprite, the application and it): the forked copy must stop at the assertion.
    g = Game().wait(menu).frame(aim=("CastMemberDialog::ValidateText", FORBIDDEN + [5]))
    out["validate-item-forbidden"] = g.frame(aim=("Application::DoIt", [200, ADD_TEXT, 10])).wait(5)
    # The application deleted inside input and timer hooks, which forbid it: the button's
    # press hook, the text input's key listener, the input catcher hearing a release on no
    # sprite, and the timer's listener as it runs out. Each forked copy must stop at the
    # assertion naming the hook (the handling went on into what the application owned). The
    # victim byte picks the application among another sprite and it (1), or among the
    # timer, another sprite and it (2).
    g = Game().wait(menu).frame(aim=("CastMember::OnMouseDown", FORBIDDEN + [1]))
    out["app-deleted-in-press"] = g.click(BUTTON - 1).wait(10)
    g = Game().wait(menu).frame(aim=("KeyListener::OnKeyDown", FORBIDDEN + [1]))
    out["app-deleted-in-key-listener"] = g.click(INPUT - 1).key(KEY_A).wait(10)
    g = Game().wait(menu).frame(aim=("InputCatcher::MouseUp", FORBIDDEN + [1]))
    out["app-deleted-in-input-catcher"] = g.click(CORNER).wait(10)
    g = Game().wait(menu).frame(aim=("TimerListener::TimerExpired", FORBIDDEN + [2]))
    out["app-deleted-in-timer"] = g.command(1, TIMER_START, 50, 20).wait(20, step=2)
    # The same at the stick's pointer leaving a sprite (the victim byte 2 picks the
    # application among the screen, another sprite and it), at the nested screen's script
    # state (the application is the only victim), the shell's script step (1: among
    # another sprite and it), and a sound's end cue (1: among the cast and it).
    g = Game().wait(menu).frame(aim=("CastMember::JoystickMove", FORBIDDEN + [2]))
    g.frame(events=[[JOY, JOY_AXIS, 200, 0]]).frame(events=[[JOY, JOY_BALL, 10, CORNER]])
    out["app-deleted-in-stick"] = g.wait(10)
    out["app-deleted-in-script-state"] = Game().wait(menu).frame(aim=("Script::DoState", FORBIDDEN + [0])).wait(10)
    out["app-deleted-in-script-step"] = Game().wait(menu).frame(aim=("Script::DoScript", FORBIDDEN + [1])).wait(10)
    g = Game().wait(menu).frame(aim=("CueListener::Cue (sound ended)", FORBIDDEN + [1]))
    out["app-deleted-in-sound-cue"] = g.command(1, SOUND).wait(20, step=2)
    # The image store's pictures loaded on a loading thread, most of them missing, while the
    # game asks the store for a missing picture, or one it has, until they are in; the shell
    # loads its menu on a thread too.
    g = Game(setup=1).wait(menu)
    for i in range(6):
        g.command(1, STORE_LOADER, i % 2).wait(3)
    out["store-loader"] = g
    # The game asks for the way back to the menu, or for the menu's fade-out, while the
    # splash fade-out runs, in a long frame in whose fade step that fade ends: its end cue
    # must not pass over the state asked for (with the menu loading on a thread too).
    for name, setup, state in (("back-to-menu-during-splash-fade", 0, BACK_TO_MENU),
                               ("menu-fade-out-during-splash-fade", 0, MENU_FADE_OUT),
                               ("back-to-menu-during-splash-fade-menu-thread", 1, BACK_TO_MENU)):
        g = Game(setup=setup).wait(5)
        out[name] = g.frame(step=2, answer=1, answers=[200, SHELL_STATE, state, 99]).wait(menu)
    # The way back to the menu asked for from the menu, and asked for again in a long frame in
    # whose fade step its own fade ends: the first run's end cue must not pass over the run
    # asked for.
    g = Game().wait(menu + 10).command(1, SHELL_STATE, BACK_TO_MENU, 0)
    out["back-to-menu-asked-again-during-its-fade"] = g.frame(step=2, answer=1,
                                                              answers=[200, SHELL_STATE, BACK_TO_MENU, 99]).wait(40)
    # The way back to the menu asked for while the menu waits for its loading thread, which
    # is still building the menu's settings, whose fade time that state reads.
    out["back-to-menu-while-the-menu-loads"] = Game(setup=1).wait(12).command(1, SHELL_STATE, BACK_TO_MENU, 0).wait(menu)
    # A game launched on a saved game asks for the way back to the menu while it chooses
    # the saved game's mode: its state, not the launch, is where the shell goes.
    out["back-to-menu-choosing-a-saved-games-mode"] = Game(setup=2).wait(2).frame(
        aim=("AppScript::DetermineModeToEnterOnSaveGame", [200, SHELL_STATE, BACK_TO_MENU, 10])).wait(menu)
    out.update(sound_seeds(menu))
    return out


def sound_seeds(menu):
    """Games of the sound and the pause: many sounds at once at volume 0, fades with the
    volumes changed under them, pauses from the pause button and by the focus in both
    orders, the way back to the menu while paused, a paused round's timer, a tooltip left
    up, and animation scripts that wait out sounds that play, do not decode, or nobody
    registered."""
    out = {}
    g = Game().wait(menu).command(1, VOLUME, SOUNDS_VOLUME, 0).wait(2)
    g.command(1, MANY_SOUNDS, 2, LOOPING, 0).wait(3).command(1, MANY_SOUNDS, 3, THRICE, 1).wait(3)
    g.command(1, SOUNDS_FADE_OUT, 0, MS_5).wait(3).command(1, SOUND_FADE_IN, S_END, MS_30, LOOPING).wait(3)
    g.command(1, IN_ORDER, LOOPING, 0, 1).wait(3).command(1, SOUND).wait(3)
    out["sounds-at-volume-0"] = g.command(1, VOLUME, SOUNDS_VOLUME, 2).wait(10)
    g = Game().wait(menu).command(1, SOUND_FADE_IN, S_END, MS_150, LOOPING).command(1, VOLUME, SOUNDS_VOLUME, 0)
    g.command(1, SOUND_WAITED).wait(5).command(1, MUSIC, MUSIC_FADE_IN, MS_150).command(1, VOLUME, MUSIC_VOLUME, 1)
    g.command(1, SOUND_WAITED).wait(5).command(1, MUSIC, MUSIC_FADE_OUT, MS_30).command(1, SOUNDS_FADE_OUT, 3, MS_30)
    out["volumes-changed-mid-fade"] = g.command(1, SOUND_WAITED).wait(10)
    g = Game().wait(menu).click(OPTIONS).wait(10).command(1, MUSIC, MUSIC_FADE_IN, MS_150)
    g.command(1, SOUND_FADE_IN, S_GRP, MS_150, LOOPING).command(1, VOLUME, MUSIC_VOLUME, 0)
    g.command(1, VOLUME, SOUNDS_VOLUME, 0).command(1, SOUND_WAITED).wait(5)
    g.command(1, VOLUME, SOUNDS_VOLUME, 1).command(1, MUSIC, MUSIC_FADE_OUT, MS_5).wait(3).key(ESCAPE)
    out["options-volumes-mid-fade"] = g.command(1, SHOW_OPTIONS).wait(5).command(1, VOLUME, MUSIC_VOLUME, 2).wait(10)
    g = Game().wait(menu).command(1, MANY_SOUNDS, 0, LOOPING, 1).command(1, MUSIC, PLAY_MUSIC, 0).wait(2)
    g.command(1, PAUSE_AUDIO, 1).wait(3).frame(events=[FOCUS_LOST]).wait(3).frame(events=[FOCUS_BACK]).wait(3)
    out["pause-button-then-focus"] = g.command(1, RESUME_AUDIO).wait(5)
    g = Game().wait(menu).command(1, MANY_SOUNDS, 1, LOOPING, 0).command(1, MUSIC, MUSIC_FADE_IN, MS_5).wait(2)
    g.frame(events=[FOCUS_LOST]).wait(2).command(1, PAUSE_AUDIO, 1).wait(2).frame(events=[FOCUS_BACK]).wait(3)
    out["focus-then-pause-button"] = g.command(1, RESUME_AUDIO).wait(3).frame(events=[FOCUS_LOST, FOCUS_BACK]).wait(5)
    g = Game().wait(menu).click(START).wait(30).command(1, MANY_SOUNDS, 0, LOOPING, 1).command(1, PAUSE_AUDIO, 1)
    out["back-to-menu-while-paused"] = g.wait(2).command(1, SHELL_STATE, BACK_TO_MENU, 0).wait(40)
    g = Game().wait(menu).command(1, TIMER_START, 200, 20).wait(2).command(1, PAUSE, 1).wait(10, step=2)
    out["paused-round-timer"] = g.command(1, RESUME).wait(10, step=2)
    g = Game().wait(menu).frame(events=[[MOTION, 0, 0]]).wait(15, step=2)
    out["tooltip-of-a-hidden-sprite"] = g.command(1, HIDE, PLAIN).wait(10)
    g = Game().wait(menu)
    for script in (SCRIPT_SOUND, SCRIPT_BAD_SOUND, SCRIPT_NOBODYS_SOUND):
        g.command(1, ANIM_SCRIPT, PICTURE, script).wait(8)
    out["scripts-wait-out-sounds"] = g.wait(5)
    return out


def dictionary():
    """The answers' opening bytes, by name: nothing, a deletion the row allows, one it
    forbids (the two-byte mark) and each command; then for each row a frame that aims an
    answer at it (a 16 ms frame, no positional answer, the row's slot) and the same frame
    aiming the forbidden deletion."""
    words = {"nothing": [0], "deletion": [128], "forbidden_deletion": FORBIDDEN}
    for cmd in range(COMMANDS):
        words["command_%d" % cmd] = [160, cmd]
    for i, row in enumerate(rows()):
        s = slot(row)
        aim = [16, 0, s >> 8, s & 0xFF]
        words["aim_%d" % i] = aim
        words["aim_forbidden_%d" % i] = aim + FORBIDDEN
    return words


def tiny_font():
    """A TrueType font of the printable ASCII letters, each a plain box, in a few kilobytes:
    the game target opens a font several times a game, and a full font's tables cost more
    than the rest of the game's setting up under the sanitizers."""
    import struct
    first, last, em = 0x20, 0x7E, 1000
    glyphs = [b""]  # .notdef: empty
    box = struct.pack(">hhhhh", 1, 50, 0, 500, 700) + struct.pack(">HH", 3, 0) + bytes([1] * 4)
    box += struct.pack(">hhhh", 50, 450, 0, -450) + struct.pack(">hhhh", 0, 0, 700, 0)
    for c in range(first, last + 1):
        glyphs.append(b"" if c == 0x20 else box)
    n = len(glyphs)
    glyf, loca = b"", []
    for gl in glyphs:
        loca.append(len(glyf) // 2)
        glyf += gl + (b"\0" if len(gl) % 2 else b"")
    loca.append(len(glyf) // 2)
    tables = {
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0x000B, em, 0, 0,
                             0, -200, 600, 800, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 800, -200, 0, 600, 0, 0, 500, 1, 0, 0,
                             0, 0, 0, 0, 0, n),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, n, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"hmtx": b"".join(struct.pack(">Hh", 600, 0) for _ in range(n)),
        b"loca": b"".join(struct.pack(">H", o) for o in loca),
        b"glyf": glyf,
        b"cmap": struct.pack(">HHHHI", 0, 1, 3, 1, 12) +
                 struct.pack(">HHHHHHH", 4, 32, 0, 4, 4, 1, 0) +
                 struct.pack(">HHHHHhhHH", last, 0xFFFF, 0, first, 0xFFFF, 1 - first, 1, 0, 0),
        b"name": struct.pack(">HHHHHHHH", 0, 1, 18, 3, 1, 0x409, 1, 8) + struct.pack(">H", 0) + "Tiny".encode("utf-16-be"),
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 1, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    offset = 12 + 16 * len(tags)
    head, body = struct.pack(">IHHHH", 0x10000, len(tags), 128, 3, len(tags) * 16 - 128), b""
    for tag in tags:
        data = tables[tag]
        head += struct.pack(">4sIII", tag, 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return head + body


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "fuzz", "corpus", "game_fuzz")
    os.makedirs(folder, exist_ok=True)
    for name, game in seeds().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(game.bytes)
    with open(os.path.join(here, "..", "fuzz", "game_fuzz_font.ttf"), "wb") as f:
        f.write(tiny_font())
    with open(os.path.join(here, "..", "fuzz", "game_fuzz.dict"), "w") as f:
        f.write("# The game target's answers (written by scripts/game_fuzz_seeds.py).\n")
        f.write("# aim_N and aim_forbidden_N aim at row N of docs/callouts.md:\n")
        for i, row in enumerate(rows()):
            f.write("#   %d %s\n" % (i, row))
        for name, word in dictionary().items():
            f.write('%s="%s"\n' % (name, "".join("\\x%02X" % b for b in word)))


if __name__ == "__main__":
    main()
