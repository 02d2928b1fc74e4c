#!/usr/bin/python3
"""The call-out check: reads the library's code with clang and finds every place where
game code is called without the mechanism, where the answer of a function that may call
into game code is dropped, where docs/callouts.md and the code disagree, and where data a
lock guards is used without it.

The model, in plain rules (docs/callouts.md says it in short for a reader):

Hooks.  A method a game may override is a virtual method (not a destructor, not final)
of a class declared in a header of the source tree, the class itself not final.  Every
access level counts: C++ lets a derived class override a private virtual too.  A hook
call is a call of such a method through virtual dispatch: a call written Base::Method()
is the library's own code and calls no override.  A call made on the object itself from
its constructor or destructor is not dispatched to a game's part either.  The methods
named on the inventory's "Not call-outs" lines are the documented exceptions: calls of
them are commands and questions, not call-outs, unless a class further down has a row
for the method (the call then reaches that row's overrides).  A call on an object held by
value (a local or a member that is no pointer or reference) reaches no override.  A call
made in a template on a receiver of the template's type (receiver->Name()) reaches the
method of that name that each class the template's callers make it with has (a call per
such hook, each with its own row), or, where a caller's argument is of no class the check
knows, every method of that name; one made through a pointer to a member ((object->*pointer)(),
std::invoke(pointer, object)) every method of that class line with that type: it is a hook
call when one of them is a hook.  A call a default argument makes is made at each call that
leaves the argument out, as if written there; one in a constructor's member initializer is
made by the constructor.
A call through a function pointer or a std::function held in a member or a global, in a
local copy of one, in an element of a list of them (called directly or through std::invoke),
or in anything whose type is written
with a class's alias for a game's function, calls game code too; its row is named after
the alias of its type in the class that declares it (WebUpdater::Exchange) or, for a plain
pointer kept in a global, after the public function that sets it
(AnimationManager::SetTickSource).  A parameter of a plain callable type carries what its
caller hands it: where the caller hands it a game's function and the callee calls the
parameter outside the mechanism (itself or through a function it hands it on to), the
call that hands it over is the call of that game's function.

  bare-hook        a hook call, or a call through a game's function, not made inside the
                   callable given to CallOut, CallOutEach, CallOutLast or CallOutStep (or to a library
                   template that hands its callable to one of them).

Steps.  CallOutStep is the mechanism's form for a hook whose row's "May delete" is `—`:
the game answers, paints or builds there and deletes nothing, so the caller may use the
value the game gave and go on.  A CallOutStep whose callable may reach game code that
deletes (a row with victims, or a function that reaches one) is named as dropped-answer:
such a call goes through CallOut.

Answers.  A function reaches game code when it contains a hook call whose row lets the
game delete something (a row whose "May delete" is `—` is a step where the game answers
and deletes nothing; a call with no row is named as missing-row first), or calls,
directly or through any chain, a function that does; a virtual call reaches what any of
the library's overrides reaches.  At every call of such a function (and of the mechanism
itself, when its callable holds such a call) the caller either

  * uses its answer: the callee is [[nodiscard]] (or returns a [[nodiscard]] type; the
    mechanism's CallOut and CallOutEach count as such) and the call's value goes straight
    into a test (if, while, ?:, !, &&, ||, a comparison that is tested, the conversion of
    an answer type to bool), a return, or a local variable that is read before anything
    else is touched (also inside the statement that reads it: if (_count > 3 || !alive)
    reads the object before its answer); or
  * touches nothing afterwards: the call is in tail position.  Along every path after it
    only these may run: the end of its statement and of enclosing blocks and branches,
    `return;`, `return E;` and statements whose expressions read only locals, parameters,
    globals and constants and call only free or static functions or methods of local
    objects, a `break` out of a loop or switch (then the statements after it are held to
    the same rule), and the end of the function or of the callable given to the mechanism.
    A call inside a loop that goes on, in a condition, in an operand followed by others,
    or before the destructor of a local that may touch the library's objects (a class of
    the library with a destructor of its own and a reference or a pointer to the
    library's objects, other than the watch types WatchedPtr, Lifeline::Watch and
    KeptMember) is not in tail position.  Inside a
    callable given to any other function the end of the callable is not a tail (that
    function may go on after it).

  dropped-answer   a call that may reach game code, whose answer is not used and after
                   which the caller goes on (the message says what it touches next).
                   Constructors and destructors are held to it too, for what a game may
                   delete: the object being made is not yet the game's, and one being
                   destroyed is no longer the game's to delete (a game deleting it there
                   deletes it twice), so its own fields and methods may be used after the
                   call; an object held in a local or a parameter that the mechanism can
                   watch may not be touched after it (as for not-kept below).  A bare hook is named once, as bare-hook: going through the
                   mechanism gives it its answer.  A function handed a callable that may
                   reach game code that deletes (std::for_each, a helper of the library)
                   reaches it too, unless it is the mechanism or a library template that
                   hands the callable to it: it may go on after the callable.

What an answer protects.  A tested answer keeps the caller safe only for what the call
watched (CallOut's kept objects, CallOutEach's owner):

  not-kept         after a tested CallOut, the caller touches `this` or an object held in
                   a local or a parameter (a pointer or a reference to the library's
                   objects, given before the call) that the CallOut does not keep, and
                   no watch of it (a WatchedPtr or a Lifeline::Watch made from it) is
                   tested between (a test in the condition of a ?: vouches for that ?:
                   only).  Touched: a member read or called through it, `*` on
                   it, also inside a callable made after the call (the next call-out's:
                   a pointer copied from a field before a hook is stale inside it), or
                   through a local made after the call from it (Sprite* next = owner;, a
                   side of a ?:); a local given a new value after the call is a new
                   object from there on.  An object kept is what the argument names: a
                   local copied from another (or from this) keeps that one too, a watch
                   what it was made from; a new object made with this (new Item(this)) is
                   not this.  The same
                   after a tested answer of an ordinary library function that may reach
                   game code that deletes: the answer vouches for what every such call in
                   that function keeps and tests (CallOut's kept objects, CallOutEach's
                   owner, another function's answer, mapped through the call: its `this`
                   is the receiver, its parameters the arguments); a call whose answer it
                   does not test (CallOutLast) vouches for nothing.
  gone-branch      the branch an if takes when the answer says a kept object is gone (the
                   then-branch of if (!CallOut(...)), the else-branch of if (CallOut(...)),
                   through && and ||, a local holding the answer, and CallOutEach's
                   OwnerGone: the then-branch of == OwnerGone, the else-branch of !=;
                   the then-branch of != Finished or != Stopped, the else-branch of ==,
                   where the walk may have ended with it; the same for a walk of the
                   library's own over CallOutEach that answers with its WalkEnd, such as
                   Cast::CallOutEachMember, for the owner it hands the walk), or,
                   where the if has no such else and the branch a good answer takes leaves
                   (if (CallOut(...)) return;), what follows the if, touches a kept object:
                   it may be the one that is gone.  The same for a tested answer of an
                   ordinary library function and what that answer vouches for.
  live-list        a call whose answer is tested and that may reach game code that
                   deletes, made inside a range-for or a loop over iterators of a list of
                   objects the mechanism can watch, a list the game may change there (a
                   member list, a global, a reference to one), with the loop going on
                   after the call; a loop by index over such a list whose bound is read
                   once (its condition does not read the list again: a count kept in a
                   local); any of these over a local copy of such a list (an element the
                   game deletes stays in the copy); or a library function handed such a
                   callable along with the begin or end of such a list: the walk goes
                   through CallOutEach, which watches each element and its owner.  A loop
                   by index that reads the list again at each step invalidates nothing.
  walk-owner       a CallOutEach over a member list (holder->list, or the object's own)
                   handed as its owner anything but the object holding that list: the walk
                   would go on over the list of a deleted holder.

Rows.
  narrowed         a hook the library calls from inside its own handling of another hook
                   (the library's definition of that hook, and what it calls, through any
                   chain) allows at least what that hook allows for the same objects: the
                   outer hook's receiver (its `self`, `listener`, `dialog` or `app`) is the
                   inner one's only while every call on the way is made on the object
                   itself, and then the outer's `cast` and `screen` carry over between
                   hooks of objects in a cast (sprites, dialogs, scripts).  A row that says
                   in its "Forbidden" cell what the library stops at with its assertion is
                   not named, nor a pair on an "Allowed narrower" line of the inventory
                   (the outer hook or `*`, the inner hook or `Class::*`, the words it
                   leaves out; then the reason).

Every side of the library's conditions.  A file whose code, or the code of a library
header it includes, is compiled on a condition of the preprocessor (#if, #ifdef, #ifndef,
#elif) is read again with each macro the conditions name defined (NDEBUG as much as the
library's own), and once more with all of them, and what any reading finds counts.  The
compiler's own macros (reserved names: __clang__, _MSC_VER) are no condition of the
library's.

The inventory (docs/callouts.md).

  missing-row      a hook call (or call through a game's function) whose method has no row.
  wrong-called-by  a row's "Called by" names a function that makes no call of that method.
  kept-slots       a class holding a KeptSlots (the registry that sets its kept members to
                   null when their object dies) does not name to it a pointer member of its
                   own (a pointer, an array or a container of pointers) to an object a game
                   may delete (one the mechanism can watch), that the class does not
                   delete itself (in its destructor, or what that calls on the object: it
                   owns it, and a game deleting it would delete it twice), and the
                   member's comment does not say why it cannot dangle (the word "dangle"
                   in it).
  not-callout-called
                   a method on a "Not call-outs" line that the library calls as a hook:
                   through virtual dispatch as all that the callable given to the
                   mechanism does, although none of the library's own definitions of
                   it calls into game code, or although its own definition is empty (so
                   the wrap is there for a game's override); or that it calls on another
                   object (not itself) when its own definition is empty (it is there only
                   for what an override does); or that it calls as all that the
                   callable given to CallOutStep does (a step is a call into game code
                   whose row says `—`; a command that reaches game code wraps its own
                   calls where it makes them, so a row moved to "Not call-outs" with a
                   definition that calls into game code is still named there); or that
                   it wraps in the mechanism where the definition called reaches game
                   code but an override of the library's own, which the call may reach,
                   calls none: the library's classes replace it whole, as a game replaces
                   a hook, and the wrap is there for the game's override.  (The other
                   way round, a definition that calls no game code under an override of
                   the library's that does, is a command: the wrap is for that override.)

Locks.
  dropped-lock     data marked TYVO_GUARDED_BY(lock) (foundation/Mutex.h) read or written
                   where the lock is not held: what clang's thread-safety analysis
                   (-Wthread-safety) says of the library's files as it reads them.  The
                   lock is a Mutex, held for a scope by a Mutex::Hold.

Output: one line per place, `file:line: kind: message`, sorted, then the count; the exit
code is 1 when anything was found, 2 when a file does not parse.
"""

import os
import re
import subprocess
import sys

if not sys.executable.startswith("/usr/bin/python3") and os.path.exists("/usr/bin/python3"):
    try:
        import clang.cindex  # noqa: F401
    except ImportError:
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

import argparse
import collections
import multiprocessing
import time

import clang.cindex as ci
from clang.cindex import CursorKind as K

for lib in ("/usr/lib/llvm-14/lib/libclang.so.1", "/usr/lib/llvm-14/lib/libclang-14.so.1"):
    if os.path.exists(lib):
        ci.Config.set_library_file(lib)
        break

# the words of a row's "May delete" that name the object the hook is called on
RECEIVER_WORDS = {"self", "listener", "dialog"}
MECH = {"CallOut": 0, "CallOutLast": 0, "CallOutEach": -1, "CallOutStep": 0}
SAFE_LOCAL_TYPES = {"WatchedPtr", "Watch", "KeptMember"}

FUNC_KINDS = {K.FUNCTION_DECL, K.CXX_METHOD, K.CONSTRUCTOR, K.DESTRUCTOR, K.FUNCTION_TEMPLATE,
              K.CONVERSION_FUNCTION}
CLASS_KINDS = {K.CLASS_DECL, K.STRUCT_DECL, K.CLASS_TEMPLATE, K.CLASS_TEMPLATE_PARTIAL_SPECIALIZATION}
LOOP_KINDS = {K.FOR_STMT, K.WHILE_STMT, K.DO_STMT, K.CXX_FOR_RANGE_STMT}
PASS_KINDS = {K.UNEXPOSED_EXPR, K.PAREN_EXPR, K.CSTYLE_CAST_EXPR, K.CXX_FUNCTIONAL_CAST_EXPR,
              K.CXX_STATIC_CAST_EXPR, K.CXX_CONST_CAST_EXPR, K.CXX_REINTERPRET_CAST_EXPR}


# ---- reading one translation unit -------------------------------------------------------

class Gone(list):
    """The statements run when an answer says a kept object is gone; stop is the if after
    which they follow (a good answer leaves there, by leave), when they are what follows it."""

    def __init__(self, stmts, stop=None, leave=""):
        super().__init__(stmts)
        self.stop = stop
        self.leave = leave


class Touch(tuple):
    """(line, what, object) of a touch, with its offset in the file (at)."""

    def __new__(cls, line, what, obj, at):
        t = super().__new__(cls, (line, what, obj))
        t.at = at
        return t


class Node:
    __slots__ = ("c", "kind", "parent", "children", "start", "end", "toks", "br")

    def __init__(self, c, parent):
        self.c = c
        self.kind = c.kind
        self.parent = parent
        self.children = []
        self.start = c.extent.start.offset
        self.end = c.extent.end.offset
        self.toks = None
        self.br = None


def build(c, parent=None):
    n = Node(c, parent)
    for ch in c.get_children():
        n.children.append(build(ch, n))
    return n


def tokens(n):
    if n.toks is None:
        n.toks = [(t.spelling, t.extent.start.offset) for t in n.c.get_tokens()]
    return n.toks


def op_of(n):
    """The operator spelling of a unary or binary operator node."""
    if n.kind == K.UNARY_OPERATOR and n.children and is_not(n):
        return "!"
    toks = tokens(n)
    if n.kind == K.UNARY_OPERATOR:
        if n.children and toks and toks[0][1] < n.children[0].start:
            return toks[0][0]
        return toks[-1][0] if toks else ""
    if len(n.children) >= 2:
        lhs_end = n.children[0].end
        for sp, off in toks:
            if off >= lhs_end:
                return sp
    return ""


def is_not(n):
    """A logical not, told by its types: the tokens of an operator written inside a macro's
    argument are those of the macro, not of the expression."""
    t = n.c.type.get_canonical()
    o = n.children[0].c.type.get_canonical()
    if t.kind != ci.TypeKind.BOOL or o.kind in (ci.TypeKind.POINTER, ci.TypeKind.INVALID, ci.TypeKind.DEPENDENT):
        return False
    # a bool read through a pointer (*p) is the only other unary operator that gives a bool
    return o.kind != ci.TypeKind.UNEXPOSED or "<dependent" not in o.spelling


def callable_type(t):
    """A std::function or a pointer to a function (what a game's function is held in)."""
    canon = t.get_canonical()
    if canon.kind == ci.TypeKind.POINTER and canon.get_pointee().kind in (ci.TypeKind.FUNCTIONPROTO,
                                                                           ci.TypeKind.FUNCTIONNOPROTO):
        return True
    return "function<" in canon.spelling


def qual_name(c):
    parts = []
    while c is not None and c.kind != K.TRANSLATION_UNIT:
        if c.kind in CLASS_KINDS or c.kind == K.NAMESPACE or c.kind in FUNC_KINDS:
            if c.spelling:
                parts.append(c.spelling)
        c = c.semantic_parent
    return "::".join(reversed(parts))


def class_of(c):
    p = c.semantic_parent
    return p if p is not None and p.kind in CLASS_KINDS else None


def has_nodiscard(c):
    if c is None:
        return False
    for ch in c.get_children():
        if ch.kind == K.WARN_UNUSED_RESULT_ATTR:
            return True
    return False


def return_type_nodiscard(c):
    try:
        rt = c.result_type
    except Exception:
        return False
    d = rt.get_declaration()
    if d is None or d.kind == K.NO_DECL_FOUND:
        return False
    return has_nodiscard(d) or has_nodiscard(d.canonical)


def call_name(n):
    """The called name, also for a call a template leaves unresolved."""
    if n.c.spelling:
        return n.c.spelling
    x = n.children[0] if n.children else None
    while x is not None:
        if x.kind in (K.OVERLOADED_DECL_REF, K.DECL_REF_EXPR, K.MEMBER_REF_EXPR) and x.c.spelling:
            return x.c.spelling
        if x.kind == K.MEMBER_REF_EXPR and x.children:
            # a member named on a receiver of a template's type: receiver->Name
            toks = tokens(x)
            return toks[-1][0] if toks and re.match(r"^[A-Za-z_]\w*$", toks[-1][0]) else ""
        if x.kind not in PASS_KINDS | {K.DECL_REF_EXPR, K.OVERLOADED_DECL_REF, K.MEMBER_REF_EXPR}:
            break
        # a qualified name lists its namespace and template arguments beside the name
        named = [ch for ch in x.children if ch.kind not in (K.NAMESPACE_REF, K.TYPE_REF, K.TEMPLATE_REF)]
        x = named[0] if named else None
    return ""


def template_usr(r):
    """The USR of the template a specialization was made from (else the cursor's own)."""
    try:
        t = ci.conf.lib.clang_getSpecializedCursorTemplate(r)
    except Exception:
        t = None
    if t is not None and t.get_usr():
        return t.get_usr()
    return r.get_usr()


def strip(n):
    while n is not None and n.kind in PASS_KINDS and len(n.children) == 1:
        n = n.children[0]
    return n


def is_local_var(c):
    if c is None:
        return False
    if c.kind == K.PARM_DECL:
        return True
    if c.kind != K.VAR_DECL:
        return False
    p = c.semantic_parent
    return p is not None and p.kind in FUNC_KINDS | {K.LAMBDA_EXPR}


class TU:
    def __init__(self, src, flags, seen):
        self.src = os.path.abspath(src)
        self.flags = flags
        self.seen = seen
        self.classes = {}
        self.methods = {}
        self.functions = {}
        self.setters = {}  # global function-pointer variable usr -> [function usr]
        self.obj_classes = {}
        self.obj_spellings = {}

    def in_src(self, c):
        f = c.location.file
        return f is not None and os.path.abspath(f.name).startswith(self.src + os.sep)

    def rel(self, c):
        return os.path.relpath(os.path.abspath(c.location.file.name), os.path.dirname(os.path.dirname(self.src)))

    def visit(self, c):
        for ch in c.get_children():
            if not self.in_src(ch):
                continue
            self.decl(ch)

    def decl(self, c):
        k = c.kind
        if k in (K.NAMESPACE, K.LINKAGE_SPEC):
            for ch in c.get_children():
                if self.in_src(ch):
                    self.decl(ch)
        elif k in CLASS_KINDS:
            self.klass(c)
        elif k in FUNC_KINDS:
            self.method(c)
            if c.is_definition():
                self.function(c)

    def klass(self, c):
        usr = c.get_usr()
        if not usr or not c.is_definition():
            return
        if ("c", usr) not in self.seen:
            self.seen.add(("c", usr))
            bases, final, nodiscard, dtor = [], False, False, False
            for ch in c.get_children():
                if ch.kind == K.CXX_BASE_SPECIFIER:
                    d = ch.type.get_declaration()
                    bases.append((d.get_usr() if d is not None else "", ch.type.spelling))
                elif ch.kind == K.CXX_FINAL_ATTR:
                    final = True
                elif ch.kind == K.WARN_UNUSED_RESULT_ATTR:
                    nodiscard = True
                elif ch.kind == K.DESTRUCTOR:
                    dtor = True
            anon = False
            p = c.semantic_parent
            while p is not None and p.kind != K.TRANSLATION_UNIT:
                if p.kind == K.NAMESPACE and not p.spelling:
                    anon = True
                p = p.semantic_parent
            self.classes[usr] = dict(name=c.spelling, qual=qual_name(c), file=self.rel(c), line=c.location.line,
                                     bases=bases, final=final, nodiscard=nodiscard, dtor=dtor, anon=anon,
                                     header=c.location.file.name.endswith(".h"), fields=self.fields(c))
        for ch in c.get_children():
            if ch.kind in CLASS_KINDS:
                self.klass(ch)
            elif ch.kind in FUNC_KINDS:
                self.method(ch)
                if ch.is_definition():
                    self.function(ch)

    def fields(self, c):
        """The class's own pointer members (a pointer, an array or a container of pointers) to
        classes of the library, with the comment they carry, and whether it holds a KeptSlots:
        [(usr, name, line, pointee usrs, comment)] and the KeptSlots members' names."""
        out, slots = [], []
        lines = None
        for ch in c.get_children():
            if ch.kind != K.FIELD_DECL:
                continue
            t = ch.type.get_canonical()
            if t.spelling in ("KeptSlots", "class KeptSlots"):
                slots.append(ch.spelling)
                continue
            pointees = []
            for u in [t] + [t.get_template_argument_type(i) for i in range(max(self.targs(t), 0))] + \
                    ([t.element_type] if t.kind == ci.TypeKind.CONSTANTARRAY else []):
                u = u.get_canonical()
                if u.kind == ci.TypeKind.POINTER:
                    d = u.get_pointee().get_declaration()
                    if d is not None and d.kind != K.NO_DECL_FOUND and self.in_src(d):
                        d = d.get_definition() or d
                        pointees.append(d.get_usr())
            if not pointees:
                continue
            if lines is None:
                try:
                    with open(c.location.file.name, encoding="utf-8", errors="replace") as fh:
                        lines = fh.read().split("\n")
                except OSError:
                    lines = []
            # its own comment: on its line, or the comment over the run of members it opens
            # or belongs to (no blank line between)
            n = ch.location.line - 1
            comment = lines[n].partition("//")[2] if n < len(lines) else ""
            k = n - 1
            while 0 <= k < len(lines) and lines[k].strip() and not lines[k].strip().startswith("//") and \
                    lines[k].split("//")[0].rstrip().endswith(";") and not re.match(r"^\s*(public|protected|private)\s*:", lines[k]):
                k -= 1
            while 0 <= k < len(lines) and lines[k].strip().startswith("//"):
                comment = lines[k].strip()[2:] + " " + comment
                k -= 1
            out.append((ch.get_usr(), ch.spelling, ch.location.line, pointees, comment))
        return dict(pointers=out, slots=slots)

    @staticmethod
    def targs(t):
        try:
            return t.get_num_template_arguments()
        except Exception:
            return 0

    def method(self, c):
        usr = c.get_usr()
        if not usr:
            return
        if ("m", usr) in self.seen:
            # [[nodiscard]] is written on the declaration in the class, not on the definition
            if usr in self.methods and not self.methods[usr]["nodiscard"] and has_nodiscard(c):
                self.methods[usr]["nodiscard"] = True
            return
        cls = class_of(c)
        if cls is None or c.kind not in (K.CXX_METHOD, K.FUNCTION_TEMPLATE, K.DESTRUCTOR):
            return
        self.seen.add(("m", usr))
        final = any(ch.kind == K.CXX_FINAL_ATTR for ch in c.get_children())
        try:
            args = [a.type.get_canonical().spelling for a in c.get_arguments()]
        except Exception:
            args = []
        self.methods[usr] = dict(
            name=c.spelling, cls=cls.get_usr(), virtual=c.kind == K.CXX_METHOD and c.is_virtual_method(),
            static=c.kind == K.CXX_METHOD and c.is_static_method(), final=final, dtor=c.kind == K.DESTRUCTOR,
            sig=c.spelling + "(" + ",".join(args) + ")" + (" const" if c.is_const_method() else ""),
            ftype=c.type.get_canonical().spelling,
            nodiscard=has_nodiscard(c) or return_type_nodiscard(c), file=self.rel(c), line=c.location.line,
            qual=qual_name(c))

    # ---- a function's body ----

    def function(self, c):
        usr = c.get_usr()
        if not usr or ("f", usr) in self.seen:
            return
        self.seen.add(("f", usr))
        body = None
        for ch in c.get_children():
            if ch.kind == K.COMPOUND_STMT:
                body = ch
        if body is None:
            return
        root = build(c)
        body_node = [n for n in root.children if n.kind == K.COMPOUND_STMT][-1]
        params = [a.spelling for a in c.get_arguments()] if c.kind != K.FUNCTION_TEMPLATE else \
            [ch.spelling for ch in c.get_children() if ch.kind == K.PARM_DECL]
        f = dict(qual=qual_name(c), file=self.rel(c), line=c.location.line, sites=[], param_uses={},
                 empty=len(body_node.children) == 0, ctor=c.kind in (K.CONSTRUCTOR, K.DESTRUCTOR),
                 nodiscard=has_nodiscard(c) or has_nodiscard(c.canonical) or return_type_nodiscard(c),
                 template=c.kind == K.FUNCTION_TEMPLATE or "<" in (c.displayname or ""),
                 cls=class_of(c).get_usr() if class_of(c) is not None else "")
        try:
            f["param_usrs"] = [a.get_usr() for a in c.get_arguments()] if c.kind != K.FUNCTION_TEMPLATE else \
                [ch.get_usr() for ch in c.get_children() if ch.kind == K.PARM_DECL]
        except Exception:
            f["param_usrs"] = []
        self.fn = f
        self.root = root
        self.params = params
        # a constructor's member initializers run before its body, and may call out too
        for ch in root.children:
            if ch is not body_node and ch.kind.is_expression():
                self.walk(ch)
        self.walk(body_node)
        f["deletes"] = self.deleted_members(body_node)
        self.functions[usr] = f

    def deleted_members(self, body):
        """The members of the object itself a function deletes: delete _x, or delete of
        each element of a member list walked (for (T* x : _list) delete x)."""
        out = set()
        for d in self.walk_nodes(body):
            if d.kind != K.CXX_DELETE_EXPR or not d.children:
                continue
            x = strip(d.children[0])
            if x is not None and x.kind == K.MEMBER_REF_EXPR and self.own_field(x):
                out.add(x.c.referenced.get_usr())
            elif x is not None and x.kind == K.DECL_REF_EXPR and x.c.referenced is not None:
                p = d
                while p.parent is not None and p.kind != K.CXX_FOR_RANGE_STMT:
                    p = p.parent
                if p.kind == K.CXX_FOR_RANGE_STMT and any(
                        v.kind == K.VAR_DECL and v.c.get_usr() == x.c.referenced.get_usr() for v in p.children):
                    for r in p.children[:-1]:
                        r = strip(r)
                        if r is not None and r.kind == K.MEMBER_REF_EXPR and self.own_field(r):
                            out.add(r.c.referenced.get_usr())
        return sorted(out)

    def walk(self, n):
        if n.kind == K.CALL_EXPR:
            self.call(n)
        elif n.kind == K.BINARY_OPERATOR and len(n.children) == 2:
            lhs = strip(n.children[0])
            if lhs is not None and lhs.kind == K.DECL_REF_EXPR:
                r = lhs.c.referenced
                if r is not None and r.kind == K.VAR_DECL and not is_local_var(r) \
                        and r.type.get_canonical().kind == ci.TypeKind.POINTER \
                        and r.type.get_canonical().get_pointee().kind in (ci.TypeKind.FUNCTIONPROTO,
                                                                          ci.TypeKind.FUNCTIONNOPROTO) \
                        and op_of(n) == "=":
                    self.setters.setdefault(r.get_usr(), []).append(self.fn["qual"])
        for ch in n.children:
            self.walk(ch)

    def lambdas(self, n):
        """The lambdas enclosing n, innermost first, each as (callee key, argument position)."""
        out = []
        x = n
        while x.parent is not None:
            if x.parent.kind == K.LAMBDA_EXPR and x.kind == K.COMPOUND_STMT:
                out.append(self.lambda_place(x.parent) + (self.lid(x.parent),))
            x = x.parent
        return out

    def direct(self, n):
        """Whether the call is all its lambda does (not an argument of another call, nor one step of many)."""
        x = n
        while x.parent is not None:
            p = x.parent
            if p.kind in PASS_KINDS or p.kind in (K.RETURN_STMT, K.VAR_DECL, K.DECL_STMT) or \
                    (p.kind == K.BINARY_OPERATOR and p.children and p.children[-1] is x and op_of(p) == "="):
                x = p
                continue
            # the lambda's one statement: a wrap of this call (a walk's step does more)
            return p.kind == K.COMPOUND_STMT and p.parent is not None and p.parent.kind == K.LAMBDA_EXPR \
                and len(p.children) == 1
        return False

    def lid(self, lam):
        return "%s@%d" % (self.fn["file"], lam.start)

    def lambda_place(self, lam):
        x = lam
        while x.parent is not None and (x.parent.kind in PASS_KINDS or
                                        (x.parent.kind == K.CALL_EXPR and call_name(x.parent) == "forward")
                                        or self.conversion(x.parent)):
            x = x.parent
        p = x.parent
        if p is not None and p.kind == K.CALL_EXPR:
            args = self.call_args(p)
            for i, a in enumerate(args):
                if a is x:
                    return (self.callee_key(p), i, len(args))
        if p is not None and p.kind == K.VAR_DECL:
            # a lambda kept in a local: where the local is handed on
            for use in self.uses_of(p.c.get_usr(), self.root):
                place = self.lambda_place(use)
                if place[1] >= 0:
                    return place
        return ("", -1, 0)

    def uses_of(self, usr, n):
        if n.kind == K.DECL_REF_EXPR and n.c.referenced is not None and n.c.referenced.get_usr() == usr:
            yield n
        for ch in n.children:
            yield from self.uses_of(usr, ch)

    def conversion(self, n):
        """A constructor of the standard library turning a lambda into an object (a std::function)."""
        if n.kind != K.CALL_EXPR:
            return False
        r = n.c.referenced
        return r is not None and r.kind in (K.CONSTRUCTOR, K.FUNCTION_TEMPLATE) and r.semantic_parent is not None \
            and not self.in_src(r.semantic_parent) and len(self.call_args(n)) == 1

    def lambda_args(self, call):
        out = []
        for a in self.call_args(call):
            x = strip(a)
            while x is not None and x.kind == K.CALL_EXPR and call_name(x) == "forward" and x.children:
                x = strip(x.children[-1])
            if x is not None and x.kind == K.LAMBDA_EXPR:
                out.append(self.lid(x))
        return out

    def call_args(self, call):
        """The argument nodes of a call, without the callee expression."""
        ch = call.children
        if not ch:
            return []
        if call_name(call) in MECH and strip(ch[0]) is not None and strip(ch[0]).kind == K.DECL_REF_EXPR:
            return ch[1:]  # the kept objects of a pack are not all counted as arguments
        try:
            # a default argument (no place in the file) is not written at the call
            nargs = sum(1 for a in call.c.get_arguments() if a.extent.start.file is not None)
        except Exception:
            nargs = len(ch) - 1
        if nargs == 0 and call.c.referenced is None:
            nargs = len(ch) - 1
        return ch[len(ch) - nargs:] if nargs else []

    def callee_key(self, call):
        r = call.c.referenced
        if r is not None and r.kind in FUNC_KINDS and r.get_usr():
            if r.spelling in MECH:
                return "mech:" + r.spelling
            return template_usr(r)
        name = call_name(call)
        return ("mech:" if name in MECH else "name:") + name

    def call(self, n):
        self.call_made(n)
        self.default_args(n)

    def default_args(self, n):
        """The calls a default argument makes, where the call leaves it out: made at the
        call, as if written there."""
        r = n.c.referenced
        if r is None or r.kind not in (K.CXX_METHOD, K.FUNCTION_DECL, K.CONSTRUCTOR) or not self.in_src(r):
            return
        try:
            given = list(n.c.get_arguments())
        except Exception:
            return
        if not any(a.extent.start.file is None for a in given):
            return
        decls = [r, r.canonical] + ([r.get_definition()] if r.get_definition() is not None else [])
        for i, a in enumerate(given):
            if a.extent.start.file is not None:
                continue
            for d in decls:
                try:
                    params = list(d.get_arguments())
                except Exception:
                    params = []
                if i >= len(params):
                    continue
                exprs = [ch for ch in params[i].get_children() if ch.kind.is_expression()]
                if not exprs:
                    continue
                before = len(self.fn["sites"])
                self.walk(build(exprs[-1], n))
                for site in self.fn["sites"][before:]:
                    site["line"] = n.c.location.line
                    site["file"] = self.rel(n.c) if n.c.location.file else self.fn["file"]
                break

    def call_made(self, n):
        c = n.c
        r = c.referenced
        name = call_name(n)
        if name == "Add" and r is not None and class_of(r) is not None and class_of(r).spelling == "KeptSlots":
            # the members a holder names to its KeptSlots
            for a in self.call_args(n):
                x = strip(a)
                if x is not None and x.kind == K.MEMBER_REF_EXPR and x.c.referenced is not None:
                    self.fn.setdefault("kept_members", []).append(x.c.referenced.get_usr())
        if name == "invoke" and r is not None and not self.in_src(r):
            # std::invoke(pointer to a member, object, ...), std::invoke(a game's function, ...)
            args = self.call_args(n)
            first = strip(args[0]) if args else None
            if first is not None:
                mptr = self.member_pointer_type(first.c.type)
                site = dict(line=c.location.line, file=self.rel(c) if c.location.file else self.fn["file"],
                            name=name)
                if mptr is not None:
                    site.update(kind="call", callee="mptr:" + mptr, qual="invoke", virtual=False, resolve="mptr")
                    return self.finish_site(n, site, name, r)
                nm = self.callable_name(first)
                if nm is not None:
                    site.update(kind="callable", callee="callable:" + nm[0], callable=nm)
                    return self.finish_site(n, site, name, r)
        site = dict(line=c.location.line, file=self.rel(c) if c.location.file else self.fn["file"], name=name)
        if name in MECH and (r is None or r.kind in FUNC_KINDS):
            site["kind"] = "mech"
            site["callee"] = "mech:" + name
        elif r is not None and r.kind in (K.CXX_METHOD, K.FUNCTION_DECL, K.FUNCTION_TEMPLATE, K.CONVERSION_FUNCTION):
            usr = template_usr(r)
            cls = class_of(r)
            if cls is not None and r.spelling == "operator()" and not self.in_src(cls):
                # a std::function (or another callable object of the standard library) called
                obj = strip(n.children[0]) if n.children else None
                nm = self.callable_name(obj)
                if nm is None:
                    return self.record_param_use(n, obj)
                site.update(kind="callable", callee="callable:" + nm[0], callable=nm)
            elif cls is not None and r.spelling == "operator()" and cls.kind == K.CLASS_DECL and not cls.spelling:
                return  # a lambda called where it is made
            else:
                site.update(kind="call", callee=usr, qual=qual_name(r), virtual=False)
                if r.kind == K.CXX_METHOD and r.is_virtual_method():
                    site["virtual"] = not self.qualified(n)
                    if site["virtual"] and self.fn["ctor"] and self.on_this(n):
                        site["virtual"] = False
                    if site["virtual"] and self.on_value(n):
                        site["virtual"] = False
        elif r is not None and r.kind in (K.VAR_DECL, K.FIELD_DECL):
            nm = self.callable_name_decl(r)
            if nm is None:
                return
            site.update(kind="callable", callee="callable:" + nm[0], callable=nm)
        elif r is not None and r.kind == K.PARM_DECL or (r is None and n.children and
                                                           strip(n.children[0]) is not None and
                                                           strip(n.children[0]).kind == K.DECL_REF_EXPR):
            obj = strip(n.children[0]) if n.children else None
            return self.record_param_use(n, obj)
        else:
            head = strip(n.children[0]) if n.children else None
            mptr = self.member_pointer(head)
            if r is None and mptr is not None:
                # (object->*pointer)(...): any method of the class with that type, and their overrides
                site.update(kind="call", callee="mptr:" + mptr, qual=name, virtual=False, resolve="mptr")
            elif r is None and name:
                site.update(kind="call", callee="name:" + name, qual=name, virtual=False)
                if head is not None and head.kind == K.MEMBER_REF_EXPR and head.children:
                    # receiver->Name(...) on a receiver of a template's type: whatever methods
                    # of that name the template is made with
                    site["resolve"] = "name"
                    site["recv_param"] = self.param_index(strip(head.children[0]))
            else:
                return
        return self.finish_site(n, site, name, r)

    def finish_site(self, n, site, name, r):
        if site["kind"] == "call" and r is not None and site["callee"] != r.get_usr() and \
                not site["callee"].startswith("mptr:"):
            # a call of a template's specialization: the classes it is made with
            site["arg_cls"] = [self.arg_class(a) for a in self.call_args(n)]
        site["lambdas"] = self.lambdas(n)
        site["direct"] = self.direct(n)
        site["on_this"] = self.on_this(n)
        site["lids"] = self.lambda_args(n)
        site["usage"] = self.usage(n)
        ok, why = self.tail(n)
        site["tail"] = ok
        site["why"] = why
        site["guards"] = self.guards(n, site) if site["usage"] in ("tested", "stored") else []
        if site["usage"] == "returned" and site["kind"] == "call":
            self.answer_objects(n, site, after=False)
        if site["usage"] == "returned" and site["kind"] == "mech" and name in ("CallOut", "CallOutEach"):
            site["kept"] = sorted(self.kept_of(n, name))
        if self.fn["ctor"]:
            site["ctor_after"] = self.ctor_after(n)
        if site["kind"] == "mech" and name == "CallOutEach":
            site["walk_owner"] = self.walk_owner(n)
        if site["kind"] == "mech" and name == "CallOutStep" and not self.fn["ctor"]:
            site["step_after"] = self.step_after(n)
        site["live_args"] = ""
        if site["lids"]:
            for a in self.call_args(n):
                for d in self.walk_nodes(a):
                    if d.kind == K.LAMBDA_EXPR:
                        break
                    if d.kind == K.MEMBER_REF_EXPR and d.c.spelling in ("begin", "end", "cbegin", "cend") and \
                            d.children and strip(d.children[0]) is not None and self.is_live(strip(d.children[0])):
                        b = strip(d.children[0])
                        site["live_args"] = (b.c.spelling, self.element_class(b.c.type))
        self.fn["sites"].append(site)
        # a parameter handed on as an argument
        for i, a in enumerate(self.call_args(n)):
            self.param_arg(a, site["callee"], i, len(self.call_args(n)))
        # a game's function handed to a function that may call it
        site["handed"] = []
        if site["kind"] == "call":
            for i, a in enumerate(self.call_args(n)):
                x = strip(a)
                if x is not None and x.kind in (K.DECL_REF_EXPR, K.MEMBER_REF_EXPR) and x.c.referenced is not None \
                        and callable_type(x.c.referenced.type):
                    nm = self.callable_name_decl(x.c.referenced)
                    if nm is not None:
                        site["handed"].append((i, nm))

    def step_after(self, n):
        """What the caller touches after a CallOutStep that the step does not keep (its
        assertion watches only what it keeps): [(line, what, class)]."""
        kept = set()
        for a in self.call_args(n)[1:]:
            kept |= self.object_names(a)
        kept |= self.kept_by_name(n)
        out, seen, fresh = [], set(), self.given_in(self.call_args(n))
        for region in self.after_call(n, None):
            for t in self.object_touches(region, n.start, callables=True):
                line, what, obj = t
                if obj in kept or "name:" + self.obj_spellings.get(obj, "") in kept or obj in seen or \
                        obj in fresh or self.retested(obj, n, t):
                    continue
                seen.add(obj)
                out.append((line, what, self.obj_class(obj)))
            fresh |= self.given_in([region])
        return out

    def walk_owner(self, n):
        """A CallOutEach handed an owner other than the object holding the list it walks:
        (the owner as written, the list, its holder), or None.  A list held by no object the
        check can name (a local, a parameter, a global) is left alone."""
        args = self.call_args(n)
        if len(args) < 3:
            return None
        lst = strip(args[1])
        if lst is None or lst.kind != K.MEMBER_REF_EXPR or lst.c.referenced is None or \
                lst.c.referenced.kind != K.FIELD_DECL:
            return None
        holder = self.object_key(strip(lst.children[0]) if lst.children else None)
        owner = self.object_key(strip(args[0]), owner=True)
        if holder is None or owner == holder:
            return None
        def text(x):
            return "".join(sp for sp, _ in tokens(x)) or "?"
        return (text(args[0]), lst.c.spelling,
                "this" if holder == "this" else text(lst.children[0]))

    def object_key(self, x, owner=False):
        """The object an expression names: 'this', a local's usr, 'field:' and a member of
        the object itself; None for anything else.  The list's holder is read from the base
        of a member (None: the object itself)."""
        if x is None:
            return "this" if not owner else None
        if x.kind == K.CALL_EXPR and self.on_this(x) and len(x.children) == 1 and \
                x.c.type.get_canonical().kind == ci.TypeKind.POINTER:
            return "this"  # Self()
        if x.kind == K.CALL_EXPR and x.c.spelling == "get" and x.children:
            head = strip(x.children[0])
            if head is not None and head.kind == K.MEMBER_REF_EXPR and head.children:
                return self.object_key(strip(head.children[0]), owner)
        if x.kind == K.CXX_THIS_EXPR:
            return "this"
        if x.kind == K.DECL_REF_EXPR and x.c.referenced is not None:
            return x.c.referenced.get_usr()
        if x.kind == K.MEMBER_REF_EXPR and self.own_field(x):
            return "field:" + x.c.referenced.get_usr()
        return None

    def param_index(self, x):
        """The position of the parameter an expression names, or None."""
        if x is not None and x.kind == K.DECL_REF_EXPR and x.c.spelling in self.params:
            r = x.c.referenced
            if r is None or r.kind == K.PARM_DECL:
                return self.params.index(x.c.spelling)
        return None

    @staticmethod
    def arg_class(a):
        """The class an argument is, points to or refers to: what a template is made with."""
        t = a.c.type.get_canonical()
        if t.kind in (ci.TypeKind.POINTER, ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
            t = t.get_pointee().get_canonical()
        if t.kind != ci.TypeKind.RECORD:
            return ""
        d = t.get_declaration()
        return d.get_usr() if d is not None and d.kind in CLASS_KINDS else ""

    def member_pointer(self, head):
        """'class usr|function type' for a call through a pointer to a member function."""
        if head is None or head.kind != K.BINARY_OPERATOR or len(head.children) != 2:
            return None
        return self.member_pointer_type(head.children[1].c.type)

    @staticmethod
    def member_pointer_type(t):
        t = t.get_canonical()
        if t.kind in (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
            t = t.get_pointee().get_canonical()
        if t.kind != ci.TypeKind.MEMBERPOINTER:
            return None
        try:
            cls = t.get_class_type().get_declaration()
        except Exception:
            return None
        if cls is None or not cls.get_usr():
            return None
        return cls.get_usr() + "|" + t.get_pointee().spelling

    def param_arg(self, a, callee, i, nargs):
        x = strip(a)
        while x is not None and x.kind == K.CALL_EXPR and call_name(x) == "forward" and x.children:
            x = strip(x.children[-1])
        if x is not None and x.kind == K.DECL_REF_EXPR and x.c.spelling in self.params:
            r = x.c.referenced
            if r is None or r.kind == K.PARM_DECL:
                self.fn["param_uses"].setdefault(self.params.index(x.c.spelling), []).append(
                    ("arg", callee, i, nargs))

    def record_param_use(self, n, obj):
        if obj is not None and obj.kind == K.DECL_REF_EXPR and obj.c.spelling in self.params:
            self.fn["param_uses"].setdefault(self.params.index(obj.c.spelling), []).append(
                ("called", self.lambdas(n)))

    def callable_name(self, obj):
        if obj is None:
            return None
        if obj.kind == K.MEMBER_REF_EXPR or obj.kind == K.DECL_REF_EXPR:
            r = obj.c.referenced
            if r is None:
                return None
            return self.callable_name_decl(r)
        # an element of a list of them: handlers[i](...), handlers.at(i)(...)
        x = obj
        while x is not None and x.kind in (K.CALL_EXPR, K.ARRAY_SUBSCRIPT_EXPR) and x.children:
            x = strip(x.children[0])
            if x is not None and x.kind == K.MEMBER_REF_EXPR and x.c.referenced is not None and \
                    x.c.referenced.kind == K.CXX_METHOD and x.children:
                x = strip(x.children[0])
        if x is not None and x is not obj and x.kind in (K.MEMBER_REF_EXPR, K.DECL_REF_EXPR) and \
                x.c.referenced is not None:
            return self.callable_name_decl(x.c.referenced, element=True)
        return None

    def alias_name(self, t):
        """The name of a class's alias for a game's callable the type is written with."""
        for _ in range(4):
            if t.kind in (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
                t = t.get_pointee()
                continue
            d = t.get_declaration()
            if d is not None and d.kind in (K.TYPEDEF_DECL, K.TYPE_ALIAS_DECL) and class_of(d) is not None \
                    and self.in_src(d):
                return qual_name(class_of(d)) + "::" + d.spelling
            if t.kind in (ci.TypeKind.ELABORATED, ci.TypeKind.AUTO):
                try:
                    t = t.get_named_type() if t.kind == ci.TypeKind.ELABORATED else t.get_canonical()
                except Exception:
                    return None
                continue
            return None
        return None

    def callable_name_decl(self, r, element=False):
        if element:
            # a list of a class's alias: std::vector<Owner::Handler>
            t = r.type
            if t.kind in (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
                t = t.get_pointee()
            if t.kind == ci.TypeKind.ELABORATED:
                t = t.get_named_type()
            try:
                n = t.get_num_template_arguments()
            except Exception:
                n = 0
            for i in range(max(n, 0)):
                alias = self.alias_name(t.get_template_argument_type(i))
                if alias is not None:
                    return (alias, "")
            if r.kind == K.FIELD_DECL and class_of(r) is not None and self.in_src(class_of(r)):
                return (qual_name(class_of(r)) + "::" + r.spelling, "")
            return None
        alias = self.alias_name(r.type)
        if alias is not None:
            return (alias, "")
        if r.kind == K.PARM_DECL:
            return None
        if r.kind == K.VAR_DECL and is_local_var(r):
            # a local copy of a game's function is that function
            for ch in build(r).children:
                for d in self.walk_nodes(ch):
                    if d.kind in (K.DECL_REF_EXPR, K.MEMBER_REF_EXPR) and d.c.referenced is not None and \
                            d.c.referenced.kind in (K.FIELD_DECL, K.VAR_DECL, K.PARM_DECL) and \
                            d.c.referenced != r:
                        nm = self.callable_name_decl(d.c.referenced)
                        if nm is not None:
                            return nm
            if r.type.get_canonical().spelling.startswith("std::vector"):
                return None
        t = r.type
        canon = t.get_canonical()
        is_fp = canon.kind == ci.TypeKind.POINTER and canon.get_pointee().kind in (
            ci.TypeKind.FUNCTIONPROTO, ci.TypeKind.FUNCTIONNOPROTO)
        is_fn = "std::function<" in canon.spelling or "std::__1::function<" in canon.spelling
        if not (is_fp or is_fn):
            return None
        # an atomic<pointer> loaded into a local keeps the alias as its type
        d = t.get_declaration()
        if d is not None and d.kind in (K.TYPEDEF_DECL, K.TYPE_ALIAS_DECL) and class_of(d) is not None \
                and self.in_src(d):
            return (qual_name(class_of(d)) + "::" + d.spelling, "")
        if r.kind == K.VAR_DECL and not is_local_var(r):
            return ("var:" + r.get_usr(), r.spelling)
        if r.kind == K.FIELD_DECL and class_of(r) is not None and self.in_src(class_of(r)):
            return (qual_name(class_of(r)) + "::" + r.spelling, "")
        return None

    def qualified(self, call):
        if not call.children:
            return False
        callee = strip(call.children[0])
        if callee is None or callee.kind != K.MEMBER_REF_EXPR:
            return False
        toks = tokens(callee)
        name = call.c.spelling
        for i, (sp, _) in enumerate(toks):
            if sp == name and i > 0 and toks[i - 1][0] == "::":
                return True
        return False

    def on_value(self, call):
        """A call on an object held by value (a local or a member that is no pointer or
        reference): its type is known, so the call reaches no override."""
        callee = strip(call.children[0]) if call.children else None
        if callee is None or callee.kind != K.MEMBER_REF_EXPR or not callee.children:
            return False
        b = strip(callee.children[0])
        if b is None or b.kind not in (K.DECL_REF_EXPR, K.MEMBER_REF_EXPR):
            return False
        r = b.c.referenced
        if r is None or r.kind not in (K.VAR_DECL, K.FIELD_DECL):
            return False
        return r.type.get_canonical().kind == ci.TypeKind.RECORD

    def on_this(self, call):
        callee = strip(call.children[0]) if call.children else None
        if callee is None or callee.kind != K.MEMBER_REF_EXPR:
            return False
        base = [strip(ch) for ch in callee.children]
        return not base or all(b is not None and b.kind == K.CXX_THIS_EXPR for b in base)

    # ---- what a tested answer protects ----

    def guards(self, n, site):
        """What goes wrong around a call whose answer is tested: [(kind, line, message)].
        gone-branch: the branch taken when the answer says an object is gone touches a kept
        object; not-kept: after the call an object is touched that the call does not keep
        (CallOut); live-list: the call is made inside a plain walk over a list the game may
        change (a member list: the walk goes through CallOutEach)."""
        out = []
        loop, elem = self.live_loop(n)
        if loop:
            out.append(("live-list", site["line"], loop, elem))
        if site["kind"] == "call" and site["usage"] in ("tested", "stored"):
            self.answer_objects(n, site)
        if site["kind"] != "mech" or site["name"] not in ("CallOut", "CallOutEach"):
            return out
        args = self.call_args(n)
        kept = self.kept_of(n, site["name"])
        site["kept"] = sorted(kept)
        gone = self.gone_branch(n, site["name"])
        for line, what, obj in [t for g in (gone or []) for t in self.object_touches(g, n.start)]:
            if obj in kept or "name:" + self.obj_spellings.get(obj, "") in kept:
                out.append(("gone-branch", line, "the branch taken when %s says a kept object is gone %s"
                            % (site["name"], what)))
                break
        if site["name"] == "CallOut":
            seen = set()
            fresh = self.given_in(args)
            for region in self.after_call(n, gone):
                for t in self.object_touches(region, n.start, callables=True):
                    line, what, obj = t
                    if obj in kept or "name:" + self.obj_spellings.get(obj, "") in kept or obj in seen or \
                            obj in fresh or self.retested(obj, n, t):
                        continue
                    seen.add(obj)
                    out.append(("not-kept", line, "%s after the CallOut of line %d, which does not keep it"
                                % (what, site["line"]), self.obj_class(obj)))
                fresh |= self.given_in([region])  # a local given a new value is a new object from then on
        return out

    def kept_of(self, n, name):
        """What a CallOut keeps (its objects after the callable), or a CallOutEach (its owner)."""
        args = self.call_args(n)
        kept = set()
        for a in (args[1:] if name == "CallOut" else args[:1]):
            kept |= self.object_names(a)
        if name == "CallOut":
            kept |= self.kept_by_name(n)
        return kept

    def answer_objects(self, n, site, after=True):
        """For a tested answer of an ordinary library function: the objects the call is made
        on and handed ('this' or a local's usr, '' for anything else), and those touched after
        it, for the check of what the answer vouches for."""
        r = n.c.referenced
        walk = r is not None and self.walk_wrapper(r)
        if r is None or not self.in_src(r) or not (has_nodiscard(r) or has_nodiscard(r.canonical)
                                                    or return_type_nodiscard(r) or walk):
            return
        def obj(x):
            x = strip(x)
            if x is None:
                return ""
            if x.kind == K.CXX_THIS_EXPR:
                return "this"
            if x.kind == K.DECL_REF_EXPR and is_local_var(x.c.referenced) and self.holds_object(x.c.referenced):
                return x.c.referenced.get_usr()
            return ""
        head = strip(n.children[0]) if n.children else None
        if self.on_this(n):
            site["recv_obj"] = "this"
        elif head is not None and head.kind == K.MEMBER_REF_EXPR and head.children:
            site["recv_obj"] = obj(head.children[0])
        else:
            site["recv_obj"] = ""
        site["arg_objs"] = [obj(a) for a in self.call_args(n)]
        if not after:
            return
        # a local the call gives a new value (an out parameter) is a new object from then on
        after, seen, fresh = [], set(), self.given_in([n])
        holder = n
        while holder.parent is not None and holder.parent.kind in PASS_KINDS:
            holder = holder.parent
        if holder.parent is not None and holder.parent.kind == K.VAR_DECL:
            fresh.add(holder.parent.c.get_usr())  # the answer kept in a local is the object it gives
        gone = self.gone_branch(n, "CallOutEach" if walk else "CallOut")
        site["gone_objs"] = [(line, what, o, self.obj_class(o)) for g in (gone or [])
                             for line, what, o in self.object_touches(g, n.start)]
        for region in self.after_call(n, gone):
            for t in self.object_touches(region, n.start, callables=True):
                line, what, o = t
                if o in seen or o in fresh or self.retested(o, n, t):
                    continue
                seen.add(o)
                after.append((line, what, o, self.obj_class(o)))
            fresh |= self.given_in([region])
        site["after_objs"] = after

    @staticmethod
    def walk_wrapper(r):
        """A library function that answers as CallOutEach does (a WalkEnd): a walk of its
        own over the mechanism, such as Cast::CallOutEachMember."""
        try:
            t = r.result_type.get_canonical()
        except Exception:
            return False
        d = t.get_declaration()
        return d is not None and d.kind == K.ENUM_DECL and d.spelling == "WalkEnd"

    def given_in(self, args):
        """The locals the callable gives a new value: assigned, or handed to a parameter
        that is a reference to a pointer (an out parameter)."""
        out = set()
        for a in args:
            for d in self.walk_nodes(a):
                if d.kind == K.BINARY_OPERATOR and op_of(d) == "=" and d.children:
                    lhs = strip(d.children[0])
                    if lhs is not None and lhs.kind == K.DECL_REF_EXPR and lhs.c.referenced is not None:
                        out.add(lhs.c.referenced.get_usr())
                elif d.kind == K.CALL_EXPR and d.c.referenced is not None:
                    try:
                        params = list(d.c.referenced.get_arguments())
                    except Exception:
                        params = []
                    cargs = self.call_args(d)
                    for i, p in enumerate(params):
                        t = p.type.get_canonical()
                        if i < len(cargs) and t.kind == ci.TypeKind.LVALUEREFERENCE and \
                                t.get_pointee().kind == ci.TypeKind.POINTER and not t.get_pointee().is_const_qualified():
                            x = strip(cargs[i])
                            if x is not None and x.kind == K.DECL_REF_EXPR and x.c.referenced is not None:
                                out.add(x.c.referenced.get_usr())
        return out

    def ctor_after(self, n):
        """In a constructor or destructor: the objects held in locals and parameters that
        are touched after the call (the object itself is not the game's to delete, and
        what its fields hold is read afresh through its watched members)."""
        out, fresh = [], self.given_in(self.call_args(n))
        for region in self.after_call(n, None):
            for line, what, obj in self.object_touches(region, n.start):
                if obj != "this" and obj not in fresh:
                    out.append((line, what, self.obj_class(obj)))
            fresh |= self.given_in([region])
        return out

    def obj_class(self, obj):
        """The class of a touched object ('this' or a local's usr), for the test whether the
        mechanism can watch it."""
        if obj == "this":
            return self.fn["cls"]
        return self.obj_classes.get(obj, "")

    def kept_by_name(self, n):
        """The kept objects as written (clang does not list every argument of a pack that
        is converted on its way in): 'this', Self(), or 'name:' and a plain name."""
        out = set()
        # the call's own extent may end before such an argument: read on in its statement
        holder = n
        while holder.parent is not None and holder.kind not in (K.COMPOUND_STMT, K.IF_STMT, K.RETURN_STMT,
                                                                   K.DECL_STMT, K.WHILE_STMT, K.FOR_STMT):
            holder = holder.parent
        if holder.end - n.end > 400:
            # a long statement: the arguments end soon after what clang lists of the call
            c = n.c
            size = os.path.getsize(c.extent.end.file.name)
            end = ci.SourceLocation.from_offset(c.translation_unit, c.extent.end.file, min(n.end + 400, size))
            rng = ci.SourceRange.from_locations(c.extent.start, end)
            toks = [t.spelling for t in c.translation_unit.get_tokens(extent=rng)]
        else:
            toks = [sp for sp, off in tokens(holder) if off >= n.start]
        depth, args, cur = 0, [], []
        for sp in toks[1:]:
            if sp in ("(", "[", "{"):
                depth += 1
                if depth == 1 and sp == "(":
                    continue
            elif sp in (")", "]", "}"):
                depth -= 1
                if depth == 0:
                    args.append(cur)
                    break
            elif sp == "," and depth == 1:
                args.append(cur)
                cur = []
                continue
            cur.append(sp)
        for a in args[1:]:
            if a in (["this"], ["Self", "(", ")"]):
                out.add("this")
            elif len(a) == 1 and re.match(r"^[A-Za-z_]\w*$", a[0]):
                out.add("name:" + a[0])
        return out

    def object_names(self, a):
        """The objects an argument of the mechanism keeps: 'this', a local's or a field's usr
        (a watch kept keeps the pointer it was made from, too, and a local copied from
        another keeps that one; a new object made with this, new Item(this), is not this)."""
        x = strip(a)
        if x is not None and x.kind == K.CALL_EXPR and len(x.children) == 1 and self.on_this(x) and \
                x.c.type.get_canonical().kind == ci.TypeKind.POINTER:
            return {"this"}  # the object handing out itself (Self())
        while x is not None and x.kind == K.CALL_EXPR and len(x.children) == 1:
            x = strip(x.children[0])
        if x is None:
            return set()
        if x.kind == K.CXX_THIS_EXPR:
            return {"this"}
        if x.kind in (K.DECL_REF_EXPR, K.MEMBER_REF_EXPR) and x.c.referenced is not None:
            r = x.c.referenced
            out = {r.get_usr()}
            if r.kind == K.VAR_DECL and self.copies(r):
                for ch in build(r).children:
                    for d in self.walk_nodes(ch):
                        if d.kind == K.DECL_REF_EXPR and d.c.referenced is not None:
                            out.add(d.c.referenced.get_usr())
                        elif d.kind == K.CXX_THIS_EXPR:
                            out.add("this")
            return out
        return set()

    def copies(self, v):
        """A local that is a watch, or a copy of another object's pointer (its value read
        from a local, this, or one side of a ?: of them): keeping it keeps that object."""
        if any(w in v.type.get_canonical().spelling for w in SAFE_LOCAL_TYPES):
            return True
        return all(x.kind in (K.DECL_REF_EXPR, K.CXX_THIS_EXPR, K.CXX_NULL_PTR_LITERAL_EXPR, K.GNU_NULL_EXPR,
                              K.INTEGER_LITERAL) for x in self.copied_from(v))

    def walk_nodes(self, n):
        yield n
        for ch in n.children:
            yield from self.walk_nodes(ch)

    def gone_branch(self, n, name):
        """The statements run when the answer says an object is gone, or None: the branch of
        the if that tests it (the then-branch of if (!CallOut(...)) and of
        if (end == WalkEnd::OwnerGone), the else-branch of if (CallOut(...)) and of
        if (end != WalkEnd::OwnerGone)), or, where the if has no such else and the branch
        taken on a good answer leaves (return, break, continue), what follows the if."""
        x, negated, anded = n, False, False
        while x.parent is not None:
            p = x.parent
            if p.kind in PASS_KINDS or self.converts(p):
                x = p
                continue
            if p.kind == K.UNARY_OPERATOR and op_of(p) == "!":
                negated = not negated
                x = p
                continue
            if p.kind == K.BINARY_OPERATOR:
                op = op_of(p)
                if op in ("&&", "||"):
                    anded = anded or op == "&&"
                    x = p
                    continue
                if op in ("==", "!=") and name == "CallOutEach":
                    # the test is true when the walk ended with its owner gone (== OwnerGone)
                    # or may have (!= Finished, != Stopped); false when it did not (!=
                    # OwnerGone) or may have (== Finished, == Stopped)
                    other = [strip(ch) for ch in p.children if ch is not x]
                    end = other[0].c.spelling if other and other[0] is not None else ""
                    if end in ("OwnerGone", "Finished", "Stopped"):
                        negated = negated != ((op == "==") == (end == "OwnerGone"))
                        x = p
                        continue
                return None
            if p.kind == K.VAR_DECL and is_local_var(p.c):
                # the answer kept in a local: the branch of the if that tests the local
                for u in self.uses_of(p.c.get_usr(), self.scope_of(p)):
                    if u.start > p.end:
                        g = self.gone_branch(u, name)
                        if g is not None:
                            return g
                return None
            if p.kind == K.IF_STMT and self.is_condition(p, x):
                br = self.branches(p)
                if negated:
                    return Gone(br[:1]) if br else None
                if len(br) > 1:
                    return Gone(br[1:2])
                # if (CallOut(...)) return;  what follows runs only when the answer says gone
                # (behind &&, it also runs when the call was never made)
                leave = self.leaves(br[0]) if br and not anded else ""
                if leave:
                    return Gone(self.rest_after(p), stop=p, leave=leave)
                return None
            return None
        return None

    def leaves(self, st):
        """How a statement always leaves the code that follows it: 'return', 'break',
        'continue', or ''."""
        k = st.kind
        if k in (K.RETURN_STMT, K.GOTO_STMT, K.CXX_THROW_EXPR):
            return "return"
        if k == K.BREAK_STMT:
            return "break"
        if k == K.CONTINUE_STMT:
            return "continue"
        if k == K.COMPOUND_STMT:
            for ch in st.children:
                got = self.leaves(ch)
                if got:
                    return got
            return ""
        if k == K.IF_STMT:
            br = self.branches(st)
            got = [self.leaves(b) for b in br]
            return got[0] if len(br) == 2 and all(got) else ""
        return ""

    def rest_after(self, st):
        """The statements that follow st up to the end of the function or the callable (not
        round a loop), to the first that leaves."""
        out, x = [], st
        while x.parent is not None:
            p = x.parent
            if p.kind in FUNC_KINDS or p.kind == K.LAMBDA_EXPR or p.kind in LOOP_KINDS or p.kind == K.SWITCH_STMT:
                break
            if p.kind == K.COMPOUND_STMT:
                for later in p.children[p.children.index(x) + 1:]:
                    out.append(later)
                    if self.leaves(later):
                        return out
            x = p
        return out

    def scope_of(self, n):
        x = n
        while x.parent is not None and x.parent.kind not in FUNC_KINDS and x.parent.kind != K.LAMBDA_EXPR:
            x = x.parent
        return x

    def after_call(self, n, gone):
        """The code that may run after the call when its answer says all is well: the rest
        of each enclosing block up to the function or the callable, and every enclosing loop
        whole (it goes round again); not the gone branch, nor the other branch of an if."""
        out = []
        x = n
        leaving = None  # a break or continue met: the blocks up to its loop or switch are skipped
        while x.parent is not None:
            p = x.parent
            if p.kind in FUNC_KINDS or p.kind == K.LAMBDA_EXPR:
                break
            if p.kind == K.RETURN_STMT:
                break  # return ... CallOut(...) ...: nothing after the statement runs
            if leaving is not None:
                if p.kind in LOOP_KINDS:
                    if leaving == K.CONTINUE_STMT:
                        out.extend(ch for ch in p.children if ch is not x)  # it goes round again
                    leaving = None  # a break leaves the loop: what follows it runs
                elif p.kind == K.SWITCH_STMT and leaving == K.BREAK_STMT:
                    leaving = None
                x = p
                continue
            if p.kind == K.COMPOUND_STMT:
                if gone is not None and x is gone.stop:
                    # if (CallOut(...)) return;  what follows is the gone path
                    if gone.leave == "return":
                        return out
                    leaving = K.BREAK_STMT if gone.leave == "break" else K.CONTINUE_STMT
                    x = p
                    continue
                for st in p.children[p.children.index(x) + 1:]:
                    out.append(st)
                    if st.kind in (K.RETURN_STMT, K.GOTO_STMT):
                        return out
                    if st.kind in (K.BREAK_STMT, K.CONTINUE_STMT):
                        leaving = st.kind
                        break
            elif p.kind == K.IF_STMT:
                br = self.branches(p)
                if x not in br:
                    out.extend(b for b in br if gone is None or b not in gone)
            elif p.kind in LOOP_KINDS:
                out.extend(ch for ch in p.children if ch is not x)
            elif p.kind == K.BINARY_OPERATOR and op_of(p) in ("&&", "||", ","):
                out.extend(p.children[p.children.index(x) + 1:])
            x = p
        return out

    def object_touches(self, n, before, callables=False):
        """The objects a statement touches: (line, what, 'this' or the usr of a local or a
        parameter holding a pointer or a reference made before offset `before`); with
        callables, also inside the callables it makes (a pointer copied before a call-out
        and used inside the next call-out's callable is touched there).  A local given a
        new value is a new object from there on: what follows touches that one."""
        got = sorted(self.touches_at(n, before, callables), key=lambda t: t[0])
        made, out = set(), []
        for at, line, what, obj, *via in got:
            if obj.startswith("="):
                made.add(obj[1:])
            elif obj not in made and not made & set(via):
                out.append(Touch(line, what, obj, at))
        return out

    def touches_at(self, n, before, callables):
        out = []
        k = n.kind
        if k == K.LAMBDA_EXPR and not callables:
            return out
        if k == K.MEMBER_REF_EXPR:
            b = strip(n.children[0]) if n.children else None
            r = n.c.referenced
            if b is None and r is not None and (r.kind == K.FIELD_DECL or (r.kind == K.CXX_METHOD and
                                                                             not r.is_static_method())):
                out.append((n.start, n.c.location.line, "touches this (%s)" % n.c.spelling, "this"))
            elif b is not None and b.kind == K.DECL_REF_EXPR and (self.deref(n) or
                                                                  self.copied_ref(b.c.referenced, before)):
                v = self.held_before(b.c.referenced, before)
                if v is not None:
                    self.obj_classes[v.get_usr()] = self.pointee_class(v)
                    self.obj_spellings[v.get_usr()] = v.spelling
                    out.append((n.start, n.c.location.line, "touches %s (%s)" % (self.copy_name(b, v), n.c.spelling),
                                v.get_usr(), b.c.referenced.get_usr()))
        elif k == K.CXX_THIS_EXPR:
            out.append((n.start, n.c.location.line, "touches this", "this"))
        elif k == K.CXX_DELETE_EXPR and n.children:
            b = strip(n.children[0])
            v = self.held_before(b.c.referenced, before) if b is not None and b.kind == K.DECL_REF_EXPR else None
            if v is not None:
                self.obj_classes[v.get_usr()] = self.pointee_class(v)
                self.obj_spellings[v.get_usr()] = v.spelling
                out.append((n.start, n.c.location.line, "deletes %s" % self.copy_name(b, v), v.get_usr(),
                            b.c.referenced.get_usr()))
        elif k == K.UNARY_OPERATOR and n.children and op_of(n) == "*":
            b = strip(n.children[0])
            v = self.held_before(b.c.referenced, before) if b is not None and b.kind == K.DECL_REF_EXPR else None
            if v is not None:
                self.obj_classes[v.get_usr()] = self.pointee_class(v)
                self.obj_spellings[v.get_usr()] = v.spelling
                out.append((n.start, n.c.location.line, "touches %s" % self.copy_name(b, v), v.get_usr(),
                            b.c.referenced.get_usr()))
        elif k in (K.BINARY_OPERATOR,) and n.children and op_of(n) == "=":
            # a local given a new value is a new object from then on (its value is read first)
            lhs = strip(n.children[0])
            if lhs is not None and lhs.kind == K.DECL_REF_EXPR and lhs.c.referenced is not None:
                out.append((n.end, n.c.location.line, "", "=" + lhs.c.referenced.get_usr()))
        for ch in n.children:
            out.extend(self.touches_at(ch, before, callables))
        return out

    def held_before(self, v, before, depth=0):
        """The local or parameter made before offset `before` that v holds: v itself, or,
        for a local made after it, the one its value was copied from (Sprite* next =
        target;, a cast of it, one side of a ?:): a pointer read before a call-out is as
        stale in a new local as in its own.  None for anything else."""
        if v is None or not is_local_var(v) or not self.holds_object(v) or depth > 8:
            return None
        if v.extent.start.offset < before:
            return v
        if v.kind != K.VAR_DECL:
            return None
        for x in self.copied_from(v):
            if x.kind == K.DECL_REF_EXPR:
                got = self.held_before(x.c.referenced, before, depth + 1)
                if got is not None:
                    return got
        return None

    def copied_from(self, v):
        """What a local's value is read from: its initializer, through the sides of a ?:,
        casts, * and &."""
        init = [ch for ch in build(v).children if ch.kind.is_expression()]
        out, todo = [], init[-1:]
        while todo:
            x = strip(todo.pop(0))
            if x is None:
                continue
            if x.kind == K.CONDITIONAL_OPERATOR:
                todo.extend(x.children[1:])
            elif x.kind == K.UNARY_OPERATOR and x.children and op_of(x) in ("*", "&"):
                todo.append(x.children[0])
            else:
                out.append(x)
        return out

    def copied_ref(self, v, before):
        """A local reference made after offset `before` from a pointer read before it
        (Sprite& next = *owner;): its members are the stale object's."""
        return v is not None and v.kind == K.VAR_DECL and is_local_var(v) and v.extent.start.offset >= before and \
            v.type.get_canonical().kind == ci.TypeKind.LVALUEREFERENCE

    @staticmethod
    def copy_name(b, v):
        """The name a touch is made through, with the one it was copied from."""
        if b.c.spelling == v.spelling:
            return v.spelling
        return "%s (a copy of %s)" % (b.c.spelling, v.spelling)

    def pointee_class(self, v):
        d = v.type.get_canonical().get_pointee().get_declaration()
        d = d.get_definition() or d if d is not None else None
        return d.get_usr() if d is not None and d.kind != K.NO_DECL_FOUND else ""

    def holds_object(self, v):
        """A local or parameter that points to or refers to an object of the library."""
        t = v.type.get_canonical()
        if t.kind in (ci.TypeKind.POINTER, ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
            d = t.get_pointee().get_declaration()
            return d is not None and d.kind != K.NO_DECL_FOUND and self.in_src(d) and \
                d.spelling not in SAFE_LOCAL_TYPES
        return False

    def retested(self, obj, call, touch):
        """An object whose watch is tested again after the call, before it is touched: a
        watch made from it, or the watch it was read from (Receiver* r = held.get()).  A
        test in the condition of a ?: vouches only for what that ?: itself touches."""
        line = touch[0]
        scope = self.scope_of(call)
        watches = set()
        for v in self.walk_nodes(scope):
            if v.kind == K.VAR_DECL and v.c.get_usr() == obj:
                for d in self.walk_nodes(v):
                    if d.kind == K.DECL_REF_EXPR and d.c.referenced is not None and \
                            any(w in d.c.referenced.type.get_canonical().spelling for w in SAFE_LOCAL_TYPES):
                        watches.add(d.c.referenced.get_usr())
        for v in self.walk_nodes(scope):
            if v.kind != K.VAR_DECL or v.start > call.start:
                continue
            if obj not in self.object_names_of_var(v) and v.c.get_usr() not in watches:
                continue
            for u in self.uses_of(v.c.get_usr(), self.scope_of(call)):
                if call.end < u.start and u.c.location.line <= line and self.in_test(u):
                    choice = self.choice_of(u)
                    if choice is None or choice.start <= touch.at <= choice.end:
                        return True
        return False

    def choice_of(self, u):
        """The ?: whose condition holds u, or None."""
        x = u
        while x.parent is not None:
            p = x.parent
            if p.kind == K.CONDITIONAL_OPERATOR:
                return p if p.children and p.children[0] is x else None
            if p.kind in (K.IF_STMT, K.WHILE_STMT, K.DO_STMT, K.FOR_STMT, K.SWITCH_STMT, K.COMPOUND_STMT,
                          K.LAMBDA_EXPR) or p.kind in FUNC_KINDS:
                return None
            x = p
        return None

    def in_test(self, u):
        """A read inside the condition of an if, a loop or ?: (life.Alive(), !watch.Gone(), ptr)."""
        x = u
        while x.parent is not None:
            p = x.parent
            if p.kind in (K.IF_STMT, K.WHILE_STMT, K.DO_STMT, K.FOR_STMT, K.SWITCH_STMT):
                return self.is_condition(p, x)
            if p.kind == K.CONDITIONAL_OPERATOR:
                return p.children and p.children[0] is x
            if p.kind in (K.COMPOUND_STMT, K.LAMBDA_EXPR) or p.kind in FUNC_KINDS:
                return False
            x = p
        return False

    def object_names_of_var(self, v):
        t = v.c.type.get_canonical().spelling
        if not any(w in t for w in SAFE_LOCAL_TYPES):
            return set()
        out = set()
        for d in self.walk_nodes(v):
            if d is not v and d.kind == K.DECL_REF_EXPR and d.c.referenced is not None:
                out.add(d.c.referenced.get_usr())
            elif d.kind == K.CXX_THIS_EXPR:
                out.add("this")
        return out

    def live_loop(self, n):
        """The member list walked by a plain loop around the call, or ''."""
        x = n
        while x.parent is not None:
            p = x.parent
            if p.kind in FUNC_KINDS or p.kind == K.LAMBDA_EXPR:
                return "", ""
            if p.kind == K.COMPOUND_STMT and any(st.kind in (K.RETURN_STMT, K.BREAK_STMT, K.GOTO_STMT)
                                                 for st in p.children[p.children.index(x) + 1:]):
                return "", ""  # the walk ends after the call: nothing of the list is read again
            if p.kind in LOOP_KINDS and x is self.loop_body(p):
                what, elem = self.live_list(p)
                if what.endswith(", a copy of a list"):
                    return "the call is made inside a plain loop over %s, whose elements the game may " \
                           "delete there; the walk goes through CallOutEach" % what, elem
                if what:
                    return "the call is made inside a plain loop over %s, which the game may change or " \
                           "empty there; the walk goes through CallOutEach" % what, elem
            x = p
        return "", ""

    def loop_body(self, loop):
        return loop.children[-1] if loop.kind != K.DO_STMT else loop.children[0]

    def live_list(self, loop):
        """The list a loop around a call walks, when an element may be gone by the time the
        walk reaches it, and the class of its elements: a range-for or a loop over
        iterators of a list the game may change there (a member list, a global, a reference
        to one), a loop by index over such a list whose bound is read once (the list is not
        read again in the loop's condition), or any of these over a local copy of a list
        (an element the game deletes stays in the copy).  A loop by index that reads the
        list again at every step (i < list.size(), list[i]) touches no iterator the change
        invalidates."""
        body = self.loop_body(loop)
        if loop.kind == K.CXX_FOR_RANGE_STMT:
            rng = [ch for ch in loop.children[:-1] if ch.kind != K.VAR_DECL]
            for r in rng:
                x = strip(r)
                if x is not None and self.is_live(x):
                    return x.c.spelling or "a list", self.element_class(x.c.type)
                if x is not None and self.is_copy(x):
                    return "%s, a copy of a list" % x.c.spelling, self.element_class(x.c.type)
            return "", ""
        head = [ch for ch in loop.children if ch is not body]
        for ch in head:
            for d in self.walk_nodes(ch):
                if d.kind == K.MEMBER_REF_EXPR and d.c.spelling in ("begin", "cbegin", "end", "cend", "rbegin",
                                                                    "rend") and d.children:
                    b = strip(d.children[0])
                    if b is not None and self.is_live(b):
                        return b.c.spelling or "a list", self.element_class(b.c.type)
                    if b is not None and self.is_copy(b):
                        return "%s, a copy of a list" % b.c.spelling, self.element_class(b.c.type)
        # by index: list[i], list.at(i) in the body
        for d in self.walk_nodes(body):
            b = None
            if d.kind == K.CALL_EXPR and d.c.spelling == "operator[]" and d.children:
                b = strip(d.children[0])
            elif d.kind == K.MEMBER_REF_EXPR and d.c.spelling == "at" and d.children:
                b = strip(d.children[0])
            if b is None or b.c.referenced is None:
                continue
            if self.is_copy(b):
                return "%s, a copy of a list" % b.c.spelling, self.element_class(b.c.type)
            if not self.is_live(b):
                continue
            usr = b.c.referenced.get_usr()
            reread = any(x.kind in (K.MEMBER_REF_EXPR, K.DECL_REF_EXPR) and x.c.referenced is not None and
                         x.c.referenced.get_usr() == usr
                         for ch in head if ch.kind not in (K.DECL_STMT, K.VAR_DECL) for x in self.walk_nodes(ch))
            if not reread:
                return "%s with its bound read once" % b.c.spelling, self.element_class(b.c.type)
        return "", ""

    def is_copy(self, x):
        """A local container of pointers to the library's objects, held by value: a copy."""
        if x.kind != K.DECL_REF_EXPR or x.c.referenced is None:
            return False
        r = x.c.referenced
        return r.kind == K.VAR_DECL and is_local_var(r) and \
            r.type.get_canonical().kind not in (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE) and \
            self.of_objects(r.type)

    def element_class(self, t):
        t = t.get_canonical()
        if t.kind in (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
            t = t.get_pointee()
        try:
            n = t.get_num_template_arguments()
        except Exception:
            n = 0
        for i in range(max(n, 0)):
            a = t.get_template_argument_type(i).get_canonical()
            if a.kind == ci.TypeKind.POINTER:
                d = a.get_pointee().get_declaration()
                if d is not None and d.kind != K.NO_DECL_FOUND:
                    return d.get_usr()
        return ""

    def is_live(self, x):
        """A container of the library's objects reached through this, a pointer or a global."""
        if x.kind == K.MEMBER_REF_EXPR and x.c.referenced is not None and x.c.referenced.kind == K.FIELD_DECL:
            return self.deref(x) and self.of_objects(x.c.type)
        if x.kind == K.DECL_REF_EXPR and x.c.referenced is not None:
            r = x.c.referenced
            if r.kind == K.VAR_DECL and not is_local_var(r):
                return self.of_objects(r.type)
            if is_local_var(r) and r.type.kind == ci.TypeKind.LVALUEREFERENCE:
                return self.of_objects(r.type.get_pointee())
        return False

    def of_objects(self, t):
        """A container whose elements are pointers to the library's objects."""
        sp = t.get_canonical().spelling
        if "WatchedPtr" in sp or "<" not in sp:
            return False
        for nm in re.findall(r"(\w+) \*", sp):
            d = self.class_by_name(nm)
            if d:
                return True
        return False

    def class_by_name(self, nm):
        global _CLASS_NAMES
        try:
            _CLASS_NAMES
        except NameError:
            _CLASS_NAMES = set()
            for d, _, names in os.walk(self.src):
                for f in names:
                    if f.endswith(".h"):
                        with open(os.path.join(d, f), encoding="utf-8", errors="replace") as fh:
                            _CLASS_NAMES.update(re.findall(r"^\s*(?:class|struct)\s+(?:\[\[\w+\]\]\s+)?(\w+)",
                                                           fh.read(), re.M))
        return nm in _CLASS_NAMES

    # ---- how the value of a call is used ----

    def usage(self, n):
        x = n
        while True:
            p = x.parent
            if p is None:
                return "other"
            k = p.kind
            if k in PASS_KINDS:
                if k == K.CSTYLE_CAST_EXPR and p.c.type.kind == ci.TypeKind.VOID:
                    return "discarded"
                x = p
                continue
            if k == K.UNARY_OPERATOR and op_of(p) == "!":
                x = p
                continue
            if self.converts(p):
                x = p
                continue
            if k in (K.IF_STMT, K.WHILE_STMT, K.DO_STMT, K.FOR_STMT, K.SWITCH_STMT):
                if self.is_condition(p, x):
                    return "tested"
                return "discarded"
            if k == K.CONDITIONAL_OPERATOR:
                return "tested" if p.children and p.children[0] is x else "other"
            if k == K.BINARY_OPERATOR:
                op = op_of(p)
                if op in ("&&", "||"):
                    return "tested"
                if op in ("==", "!="):
                    x = p
                    continue
                if op == "=" and p.children and p.children[-1] is x:
                    lhs = strip(p.children[0])
                    var = lhs.c.referenced if lhs is not None and lhs.kind == K.DECL_REF_EXPR else None
                    return self.stored(p, var)
                return "other"
            if k == K.RETURN_STMT:
                return "returned"
            if k == K.VAR_DECL:
                return self.stored(p, p.c)
            if k in (K.COMPOUND_STMT, K.CASE_STMT, K.DEFAULT_STMT, K.LABEL_STMT):
                return "discarded"
            return "other"

    def converts(self, p):
        """A conversion of an answer of class type (operator bool, operator!)."""
        if p.kind not in (K.MEMBER_REF_EXPR, K.CALL_EXPR):
            return False
        r = p.c.referenced
        return r is not None and (r.kind == K.CONVERSION_FUNCTION or r.spelling == "operator!")

    def stored(self, holder, var):
        """An answer kept in a local counts as used when nothing is touched before the
        local is next read (where the caller tests it)."""
        if var is None or not is_local_var(var):
            return "other"
        x = holder
        while x.parent is not None and x.parent.kind != K.COMPOUND_STMT:
            if x.parent.kind == K.LAMBDA_EXPR or x.parent.kind in FUNC_KINDS:
                return "stored"
            x = x.parent
        if x.parent is None:
            return "stored"
        usr = var.get_usr()
        # if (const bool alive = CallOut(...); !alive): the test is the statement's own condition
        p = holder
        while p.parent is not None and p.parent.kind in (K.VAR_DECL, K.DECL_STMT):
            p = p.parent
        if p is not holder and p.parent is not None and p.parent.kind in (K.IF_STMT, K.SWITCH_STMT, K.WHILE_STMT):
            stmt = p.parent
            br = self.branches(stmt)
            for ch in stmt.children:
                if ch is p or ch in br:
                    continue
                uses = list(self.uses_of(usr, ch))
                if uses and self.touched_before(ch, uses[0].start):
                    return "other"  # read only after something it vouches for was touched
                if any(self.usage(u) in ("tested", "returned", "stored") for u in uses):
                    return "stored"
            return "other"
        sibs = x.parent.children
        for st in sibs[sibs.index(x) + 1:]:
            uses = list(self.uses_of(usr, st))
            if uses:
                if self.touched_before(st, uses[0].start):
                    return "other"  # read only after something it vouches for was touched
                # read as a test: (void)alive only silences the compiler
                return "stored" if any(self.usage(u) in ("tested", "returned", "stored") for u in uses) else "other"
            if self.touches(st):
                return "other"
        return "stored"

    def touched_before(self, n, limit):
        """What n touches before offset limit (where a kept answer is first read), or ''.
        Of an expression that holds the read, what is written before it is evaluated
        first, or stored into whatever the answer says (_drags += alive ? 1 : 0)."""
        if n.start >= limit:
            return ""
        if n.end <= limit:
            return self.touches(n)
        for ch in n.children:
            t = self.touched_before(ch, limit)
            if t:
                return t
        return ""

    def is_condition(self, stmt, x):
        if stmt.kind in (K.IF_STMT, K.WHILE_STMT, K.SWITCH_STMT):
            return x is not self.branches(stmt)[0] and x not in self.branches(stmt)
        if stmt.kind == K.DO_STMT:
            return x is not stmt.children[0]
        if stmt.kind == K.FOR_STMT:
            return x is not stmt.children[-1]
        return False

    def branches(self, stmt):
        """The statements of an if (then, else) or the body of a while or switch."""
        if stmt.br is None:
            stmt.br = self.find_branches(stmt)
        return stmt.br

    def find_branches(self, stmt):
        toks = tokens(stmt)
        if not toks or toks[0][1] != stmt.start:
            # written by a macro: the tokens are the macro's; the condition is the first
            # expression after the declarations an if or switch may start with
            rest = list(stmt.children)
            while rest and rest[0].kind in (K.DECL_STMT, K.VAR_DECL):
                rest.pop(0)
            return rest[1:] or stmt.children[-1:]
        depth, close = 0, None
        for sp, off in toks:
            if sp == "(":
                depth += 1
            elif sp == ")":
                depth -= 1
                if depth == 0:
                    close = off
                    break
        after = [ch for ch in stmt.children if close is not None and ch.start > close]
        if not after:
            after = stmt.children[-1:]
        return after

    # ---- tail position ----

    def tail(self, n):
        x = n
        while True:
            p = x.parent
            if p is None:
                return True, ""
            k = p.kind
            if k in FUNC_KINDS:
                return self.dtors_after(n, None)
            if k == K.LAMBDA_EXPR:
                return True, "lambda"
            if k == K.COMPOUND_STMT:
                idx = p.children.index(x)
                r = self.after(p.children[idx + 1:], n)
                if r[0] == "exit":
                    return self.dtors_after(n, p)
                if r[0] == "touch":
                    return False, r[1]
                if r[0] == "break":
                    loop = self.enclosing_breakable(p)
                    if loop is None:
                        return False, "a break"
                    x = loop
                    continue
                if r[0] == "continue":
                    return False, "inside a loop that goes on"
                x = p
                continue
            if k in (K.IF_STMT, K.SWITCH_STMT):
                if x in self.branches(p):
                    x = p
                    continue
                if k == K.SWITCH_STMT:
                    return False, "the switch's cases follow"
                return False, "the if's branches follow"
            if k in LOOP_KINDS:
                return False, "inside a loop that goes on"
            if k in (K.CASE_STMT, K.DEFAULT_STMT, K.LABEL_STMT):
                x = p
                continue
            if k == K.RETURN_STMT:
                return self.dtors_after(n, None)
            if k in (K.DECL_STMT, K.VAR_DECL):
                x = p
                continue
            if k == K.CXX_TRY_STMT or k == K.CXX_CATCH_STMT:
                x = p
                continue
            # an expression: whatever else it evaluates may come after the call
            if k == K.BINARY_OPERATOR:
                op = op_of(p)
                if op in ("&&", "||", ","):
                    if p.children[0] is x:
                        t = self.touches(p.children[1])
                        if t:
                            return False, t
                    x = p
                    continue
                if op == "=" and p.children[-1] is x:
                    t = self.touches(p.children[0])
                    if t:
                        return False, "then stores into " + t.replace("reads ", "")
                    x = p
                    continue
            if k == K.CONDITIONAL_OPERATOR and p.children and p.children[0] is x:
                for b in p.children[1:]:
                    t = self.touches(b)
                    if t:
                        return False, t
                x = p
                continue
            if k == K.CALL_EXPR:
                if call_name(p) in MECH:
                    x = p
                    continue
                t = self.call_touch(p)
                if t:
                    return False, t
            elif k == K.MEMBER_REF_EXPR:
                if self.deref(p):
                    return False, "then reads " + p.c.spelling
            elif k == K.UNARY_OPERATOR and op_of(p) in ("*", "->"):
                return False, "then reads through the pointer it gave"
            for sib in p.children:
                if sib is x:
                    continue
                t = self.touches(sib)
                if t:
                    return False, t
            x = p

    def enclosing_breakable(self, n):
        x = n
        while x.parent is not None:
            if x.parent.kind in LOOP_KINDS or x.parent.kind == K.SWITCH_STMT:
                return x.parent
            if x.parent.kind in FUNC_KINDS or x.parent.kind == K.LAMBDA_EXPR:
                return None
            x = x.parent
        return None

    def after(self, stmts, site):
        """What the statements do when run in order: exit, break, continue, touch or pass."""
        for st in stmts:
            r = self.stmt(st)
            if r[0] != "pass":
                return r
        return ("pass", "")

    def stmt(self, st):
        k = st.kind
        if k == K.NULL_STMT:
            return ("pass", "")
        if k == K.RETURN_STMT:
            for ch in st.children:
                t = self.touches(ch)
                if t:
                    return ("touch", "then returns a value that " + t.replace("then ", ""))
            return ("exit", "")
        if k == K.BREAK_STMT:
            return ("break", "")
        if k == K.CONTINUE_STMT:
            return ("continue", "")
        if k == K.COMPOUND_STMT:
            return self.after(st.children, None)
        if k == K.DECL_STMT:
            for v in st.children:
                if v.kind == K.VAR_DECL:
                    if self.bad_dtor(v.c):
                        return ("touch", "then makes the local " + v.c.spelling + ", whose destructor touches the library's objects")
                    for ch in v.children:
                        t = self.touches(ch)
                        if t:
                            return ("touch", t)
            return ("pass", "")
        if k == K.IF_STMT:
            br = self.branches(st)
            for ch in st.children:
                if ch not in br:
                    t = self.touches(ch)
                    if t:
                        return ("touch", t)
            results = [self.stmt(b) for b in br]
            for r in results:
                if r[0] in ("touch", "break", "continue"):
                    return r if r[0] == "touch" else ("touch", "then leaves a loop")
            if len(br) == 2 and all(r[0] == "exit" for r in results):
                return ("exit", "")
            return ("pass", "")
        if k in (K.CASE_STMT, K.DEFAULT_STMT, K.LABEL_STMT):
            return self.stmt(st.children[-1]) if st.children else ("pass", "")
        if k in LOOP_KINDS or k in (K.SWITCH_STMT, K.GOTO_STMT, K.CXX_TRY_STMT):
            t = self.touches(st)
            return ("touch", t) if t else ("pass", "")
        t = self.touches(st)
        return ("touch", t) if t else ("pass", "")

    def bad_dtor(self, var):
        t = var.type.get_canonical()
        if t.kind in (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE, ci.TypeKind.POINTER):
            return False
        d = t.get_declaration()
        if d is None or d.kind == K.NO_DECL_FOUND or not self.in_src(d):
            return False
        if d.spelling in SAFE_LOCAL_TYPES:
            return False
        return self.touching_dtor(d.get_definition() or d, set())

    def touching_dtor(self, d, seen):
        """Whether destroying an object of the class may touch other objects: it has a
        destructor of its own and holds a reference, or a pointer to an object of the
        library, or it has a member or base of the library's that does. A value such as a
        colour or a point touches nothing, nor does a canvas over a surface."""
        if d.get_usr() in seen:
            return False
        seen.add(d.get_usr())
        own = any(ch.kind == K.DESTRUCTOR for ch in d.get_children())
        for ch in d.get_children():
            if ch.kind == K.CXX_BASE_SPECIFIER:
                b = ch.type.get_declaration()
                if b is not None and self.in_src(b) and b.spelling not in SAFE_LOCAL_TYPES and \
                        self.touching_dtor(b.get_definition() or b, seen):
                    return True
            if ch.kind != K.FIELD_DECL:
                continue
            t = ch.type.get_canonical()
            if t.kind in (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
                if own:
                    return True
                continue
            if t.kind == ci.TypeKind.POINTER:
                # a pointer to the library's objects (not to a surface or a buffer of its own)
                pd = t.get_pointee().get_declaration()
                if own and pd is not None and pd.kind != K.NO_DECL_FOUND and self.in_src(pd):
                    return True
                continue
            f = t.get_declaration()
            if f is not None and f.kind != K.NO_DECL_FOUND and self.in_src(f) and f.spelling not in SAFE_LOCAL_TYPES \
                    and self.touching_dtor(f.get_definition() or f, seen):
                return True
        return False

    def dtors_after(self, site, upto):
        """A local declared before the site, in a block around it, whose destructor runs after it."""
        x = site
        while x.parent is not None and x.parent.kind not in FUNC_KINDS and x.parent.kind != K.LAMBDA_EXPR:
            p = x.parent
            if p.kind == K.COMPOUND_STMT:
                for st in p.children:
                    if st is x:
                        break
                    if st.kind == K.DECL_STMT:
                        for v in st.children:
                            if v.kind == K.VAR_DECL and self.bad_dtor(v.c):
                                return False, "the local " + v.c.spelling + " is destroyed after it, touching the library's objects"
            x = p
        return True, ""

    def deref(self, m):
        """Whether a member access reaches through this or a pointer (not a local's own member)."""
        if not m.children:
            return True
        b = strip(m.children[0])
        if b is None:
            return True
        if b.kind == K.CXX_THIS_EXPR:
            return True
        t = b.c.type.get_canonical()
        if t.kind == ci.TypeKind.POINTER:
            return True
        if b.kind == K.DECL_REF_EXPR and is_local_var(b.c.referenced):
            return t.kind == ci.TypeKind.LVALUEREFERENCE and b.c.referenced.kind == K.PARM_DECL
        if b.kind == K.MEMBER_REF_EXPR:
            return self.deref(b)
        if b.kind == K.CALL_EXPR:
            return False  # a member of a value the call gave back
        return True

    def on_own_field(self, call):
        callee = strip(call.children[0]) if call.children else None
        if callee is None or callee.kind != K.MEMBER_REF_EXPR or not callee.children:
            return False
        b = strip(callee.children[0])
        return b is not None and b.kind == K.MEMBER_REF_EXPR and self.own_field(b) and \
            b.c.type.get_canonical().kind == ci.TypeKind.RECORD

    def own_field(self, m):
        """A field of the object itself (this->_x or _x), not read through a pointer it holds."""
        r = m.c.referenced
        if r is None or r.kind != K.FIELD_DECL:
            return False
        b = strip(m.children[0]) if m.children else None
        return b is None or b.kind == K.CXX_THIS_EXPR

    def call_touch(self, call):
        r = call.c.referenced
        if r is None:
            return "then calls " + (call.c.spelling or "a callable")
        if r.kind == K.CXX_METHOD and not r.is_static_method():
            callee = strip(call.children[0]) if call.children else None
            if callee is not None and callee.kind == K.MEMBER_REF_EXPR and not self.deref(callee):
                return ""
            if callee is None:
                return "then calls " + r.spelling
            if callee.kind == K.MEMBER_REF_EXPR:
                return "then calls " + r.spelling
            # an operator called on an object
            if call.children:
                first = strip(call.children[0])
                if first is not None and first.kind == K.DECL_REF_EXPR and is_local_var(first.c.referenced) \
                        and first.c.type.get_canonical().kind != ci.TypeKind.POINTER:
                    return ""
            return "then calls " + r.spelling
        if r.kind in (K.VAR_DECL, K.FIELD_DECL, K.PARM_DECL):
            return "then calls " + r.spelling
        return ""

    def touches(self, n):
        """What an expression or statement touches of the objects, or '' when nothing."""
        k = n.kind
        if self.fn["ctor"]:
            # The object being made or destroyed is not the game's to delete: its own fields
            # and methods may be used after a call-out; what it points to may not.
            if k == K.CXX_THIS_EXPR or (k == K.MEMBER_REF_EXPR and self.own_field(n)):
                return ""
            if k == K.CALL_EXPR and n.c.referenced is not None and n.c.referenced.kind == K.CXX_METHOD and \
                    (self.on_this(n) or self.on_own_field(n)):
                for a in self.call_args(n):
                    t = self.touches(a)
                    if t:
                        return t
                return ""
        if k == K.CXX_THIS_EXPR:
            return "then uses this"
        if k == K.MEMBER_REF_EXPR:
            if self.deref(n):
                name = n.c.spelling
                b = strip(n.children[0]) if n.children else None
                if name.startswith("operator") and b is not None and b.c.spelling:
                    name = b.c.spelling  # a conversion of a member, as a WatchedPtr read
                return "then reads " + name
        if k == K.CALL_EXPR:
            t = self.call_touch(n)
            if t:
                return t
        if k == K.CXX_DELETE_EXPR:
            return "then deletes"
        if k == K.UNARY_OPERATOR and op_of(n) == "*":
            return "then reads through a pointer"
        if k == K.ARRAY_SUBSCRIPT_EXPR:
            b = strip(n.children[0]) if n.children else None
            if b is None or b.c.type.get_canonical().kind == ci.TypeKind.POINTER:
                return "then reads through a pointer"
        if k == K.LAMBDA_EXPR:
            return ""
        if k == K.DECL_REF_EXPR:
            r = n.c.referenced
            if r is not None and r.kind == K.FIELD_DECL:
                return "then reads " + r.spelling
        for ch in n.children:
            t = self.touches(ch)
            if t:
                return t
        return ""


def parse_one(job):
    path, src, flags = job
    global _SEEN
    try:
        _SEEN
    except NameError:
        _SEEN = set()
    index = ci.Index.create()
    tu = index.parse(path, args=flags)
    diags = ["%s:%s: %s" % (d.location.file, d.location.line, d.spelling) for d in tu.diagnostics
             if d.severity >= ci.Diagnostic.Error]
    r = TU(src, flags, _SEEN)
    if not diags:
        r.visit(tu.cursor)
    out = dict(path=path, diags=diags, classes=r.classes, methods=r.methods, functions=r.functions,
               setters=r.setters, locks=dropped_locks(tu, src))
    if diags:
        return out
    # Code compiled only on a condition of the preprocessor: the file is read again with each
    # macro of the library's own conditions defined (NDEBUG among them), and with all of them
    # at once, and what each reading finds is added.
    macros = conditional(path, tu, src)
    readings = [[m] for m in macros] + ([macros] if len(macros) > 1 else [])
    for defined in readings:
        seen = _SEEN_BY.setdefault(tuple(defined), set())
        tu2 = index.parse(path, args=flags + ["-D" + m for m in defined])
        diags2 = ["%s:%s: %s (with %s)" % (d.location.file, d.location.line, d.spelling, ", ".join(defined))
                  for d in tu2.diagnostics if d.severity >= ci.Diagnostic.Error]
        if diags2:
            out["diags"] = diags2
            return out
        r2 = TU(src, flags, seen)
        r2.visit(tu2.cursor)
        merge(out, r2)
        out["locks"] += [x for x in dropped_locks(tu2, src) if x not in out["locks"]]
    return out


def dropped_locks(tu, src):
    """What clang's thread-safety analysis says of the library's own files: data marked
    TYVO_GUARDED_BY used without its lock held: [(file, line, message)]."""
    out = []
    for d in tu.diagnostics:
        f = d.location.file
        if not (d.option or "").startswith("-Wthread-safety") or f is None or \
                not os.path.abspath(f.name).startswith(src + os.sep):
            continue
        x = (os.path.relpath(os.path.abspath(f.name), os.path.dirname(os.path.dirname(src))), d.location.line,
             d.spelling)
        if x not in out:
            out.append(x)
    return out


_SEEN_BY = {}


def merge(out, r2):
    for k in ("classes", "methods", "setters"):
        for key, v in getattr(r2, k).items():
            out[k].setdefault(key, v)
    for usr, f2 in r2.functions.items():
        f = out["functions"].get(usr)
        if f is None:
            out["functions"][usr] = f2
            continue
        have = {(x["file"], x["line"], x["kind"], x["callee"]) for x in f["sites"]}
        f["sites"].extend(x for x in f2["sites"] if (x["file"], x["line"], x["kind"], x["callee"]) not in have)
        for i, uses in f2["param_uses"].items():
            f["param_uses"].setdefault(i, []).extend(uses)


CONDITIONAL = re.compile(r"^\s*#\s*(?:if|ifdef|ifndef|elif)\b(.*)$", re.M)


def conditional(path, tu, src):
    """The macros the file, or a header of the library it includes, compiles code on:
    those named in its #if, #ifdef, #ifndef and #elif lines, but for the compiler's own
    (__clang__, _MSC_VER: reserved names) and `defined`."""
    files = {path}
    for inc in tu.get_includes():
        nm = os.path.abspath(inc.include.name)
        if nm.startswith(src + os.sep):
            files.add(nm)
    out = set()
    for nm in files:
        if nm not in _CONDITIONAL_FILES:
            found = set()
            try:
                with open(nm, encoding="utf-8", errors="replace") as fh:
                    for cond in CONDITIONAL.findall(fh.read()):
                        cond = re.sub(r"//.*|/\*.*?\*/", "", cond)
                        found.update(w for w in re.findall(r"\b[A-Za-z_]\w*\b", cond)
                                     if w != "defined" and not re.match(r"^_[_A-Z]", w))
            except OSError:
                pass
            _CONDITIONAL_FILES[nm] = found
        out |= _CONDITIONAL_FILES[nm]
    return sorted(out)


_CONDITIONAL_FILES = {}


# ---- the inventory -----------------------------------------------------------------------

def read_inventory(path):
    rows, notlines = [], {}
    name = re.compile(r"^`(\w+)::(\w+)`(?:\s*\(([^)]*)\))?$")
    notl = re.compile(r"^Not call-outs:\s*(\w+):(.*)$")
    with open(path, encoding="utf-8") as fh:
        for n, line in enumerate(fh, 1):
            m = notl.match(line.rstrip("\n"))
            if m:
                for meth in m.group(2).split(","):
                    meth = meth.strip()
                    if meth:
                        notlines.setdefault(m.group(1), {})[meth] = n
                continue
            if not line.startswith("| `"):
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) < 2:
                continue
            m = name.match(cells[0])
            if not m:
                continue
            called = cells[1]
            # the callers are the names outside parentheses
            depth, outside = 0, ""
            for ch in called:
                if ch == "(":
                    depth += 1
                elif ch == ")":
                    depth -= 1
                elif depth == 0:
                    outside += ch
            callers = re.findall(r"`(\w+)::(~?\w+)`", outside)
            may = [w.strip() for w in cells[2].split(",")] if len(cells) > 2 else []
            forbidden = cells[3].strip() if len(cells) > 3 else ""
            rows.append(dict(cls=m.group(1), method=m.group(2), variant=m.group(3) or "", line=n,
                             callers=["%s::%s" % c for c in callers],
                             mayDelete=[w for w in may if w and w not in ("—", "-")],
                             forbids=forbidden not in ("", "—", "-")))
    return rows, notlines


def read_narrower(path):
    """The "Allowed narrower" lines: `Outer::Method` > `Inner::Method`: the words the inner
    hook does not allow; the reason.  `Class::*` stands for every hook of the class, and an
    outer `*` for every hook."""
    out = []
    line = re.compile(r"^Allowed narrower: `(\*|\w+::[\w*]+)` > `(\w+::[\w*]+)`: ([\w, ]+);")
    with open(path, encoding="utf-8") as fh:
        for text in fh:
            m = line.match(text)
            if m:
                out.append((m.group(1), m.group(2), {w.strip() for w in m.group(3).split(",") if w.strip()}))
    return out


# ---- the whole check ---------------------------------------------------------------------

def compile_flags(src):
    flags = ["-x", "c++", "-std=c++17", "-Wthread-safety", "-I" + src]
    for cmd in (["sdl-config", "--cflags"], ["pkg-config", "--cflags", "SDL_image", "SDL_mixer", "SDL_ttf", "SDL_gfx"]):
        try:
            out = subprocess.run(cmd, capture_output=True, text=True, check=False).stdout.split()
        except OSError:
            out = []
        for f in out:
            if f not in flags:
                flags.append(f)
    return flags


class Check:
    def __init__(self, src, doc, results):
        self.src = src
        self.doc = doc
        self.classes, self.methods, self.functions, self.setters = {}, {}, {}, {}
        for r in results:
            self.classes.update(r["classes"])
            for k, v in r["methods"].items():
                if k in self.methods:
                    self.methods[k]["nodiscard"] = self.methods[k]["nodiscard"] or v["nodiscard"]
                else:
                    self.methods[k] = v
            for k, v in r["functions"].items():
                self.functions.setdefault(k, v)
            for k, v in r["setters"].items():
                self.setters.setdefault(k, set()).update(v)
        self.locks = sorted({x for r in results for x in r.get("locks", [])})
        self.rows, self.notlines = read_inventory(doc)
        self.narrower = read_narrower(doc)
        self.findings = set()
        self.docrel = os.path.relpath(os.path.abspath(doc), os.path.dirname(os.path.dirname(os.path.abspath(src))))
        self.prepare()

    def add(self, file, line, kind, msg):
        self.findings.add((file, int(line), kind, msg))

    # class lines and overrides
    def prepare(self):
        self.by_name = {}
        for usr, c in self.classes.items():
            self.by_name.setdefault(c["name"], usr)
        self.bases = {}
        for usr, c in self.classes.items():
            self.bases[usr] = [b for b, _ in c["bases"] if b in self.classes]
        self.derived = {}
        for usr, bs in self.bases.items():
            for b in bs:
                self.derived.setdefault(b, []).append(usr)
        self.cls_methods = {}
        for usr, m in self.methods.items():
            self.cls_methods.setdefault(m["cls"], []).append(usr)
        # overrides: a virtual in a class below with the same name and signature
        self.overrides = {}
        for usr, m in self.methods.items():
            if not m["virtual"]:
                continue
            for d in self.below(m["cls"]):
                for mu in self.cls_methods.get(d, []):
                    if self.methods[mu]["sig"] == m["sig"]:
                        self.overrides.setdefault(usr, []).append(mu)

    def above(self, cls):
        out, todo = [], [cls]
        while todo:
            c = todo.pop(0)
            if c in out:
                continue
            out.append(c)
            todo.extend(self.bases.get(c, []))
        return out

    def below(self, cls):
        out, todo = [], list(self.derived.get(cls, []))
        while todo:
            c = todo.pop(0)
            if c in out:
                continue
            out.append(c)
            todo.extend(self.derived.get(c, []))
        return out

    def overridable(self, usr):
        m = self.methods.get(usr)
        if m is None or not m["virtual"] or m["final"] or m["dtor"]:
            return False
        c = self.classes.get(m["cls"])
        return c is not None and c["header"] and not c["final"] and not c["anon"]

    def not_callout(self, usr):
        m = self.methods[usr]
        for c in self.above(m["cls"]):
            line = self.notlines.get(self.classes[c]["name"], {})
            if m["name"] in line:
                return True
        return False

    def row_for(self, cls_usr, method):
        for c in self.above(cls_usr):
            for r in self.rows:
                if r["cls"] == self.classes[c]["name"] and r["method"] == method:
                    return r
        return None

    def callable_row_name(self, site):
        nm, short = site["callable"]
        if nm.startswith("var:"):
            setters = sorted(self.setters.get(nm[4:], []))
            setters = [s for s in setters if "::" in s]
            return setters[0] if setters else short
        return nm

    def run(self):
        fns = self.functions
        # mechanism positions of library templates that hand a callable on to the mechanism
        mech_pos = {("mech:" + k): {v} for k, v in MECH.items()}

        def in_mech(lams):
            return any(self.is_mech_place(l, mech_pos) for l in lams)

        changed = True
        while changed:
            changed = False
            for usr, f in fns.items():
                for i, uses in f["param_uses"].items():
                    i = int(i)
                    hit = False
                    for u in uses:
                        if u[0] == "called" and in_mech(u[1]):
                            hit = True
                        elif u[0] == "arg" and self.is_mech_place((u[1], u[2], u[3]), mech_pos):
                            hit = True
                    if hit:
                        for key in (usr, "name:" + f["qual"].split("::")[-1]):
                            if i not in mech_pos.setdefault(key, set()):
                                mech_pos[key].add(i)
                                changed = True
        self.mech_pos = mech_pos

        # parameters a function calls outside the mechanism, itself or through those it hands them to
        bare = {}
        for usr, f in fns.items():
            for i, uses in f["param_uses"].items():
                if any(u[0] == "called" and not in_mech(u[1]) for u in uses):
                    bare.setdefault(usr, set()).add(int(i))
        changed = True
        while changed:
            changed = False
            for usr, f in fns.items():
                for i, uses in f["param_uses"].items():
                    if int(i) in bare.get(usr, ()):
                        continue
                    if any(u[0] == "arg" and u[2] in bare.get(u[1], ()) and not in_mech(
                            next((s["lambdas"] for s in f["sites"] if s["callee"] == u[1]), [])) for u in uses):
                        bare.setdefault(usr, set()).add(int(i))
                        changed = True
        # a game's function handed to one of them is called there: the handing is the call
        for usr, f in fns.items():
            extra = []
            for s in f["sites"]:
                for i, nm in s.get("handed", []):
                    if any(i in bare.get(t, ()) for t in [s["callee"]] + s.get("cands", [])):
                        d = dict(s)
                        d.update(kind="callable", callee="callable:" + nm[0], callable=nm, handed=[], guards=[])
                        extra.append(d)
            f["sites"].extend(extra)

        # calls a template or a pointer to a member leaves open: the methods they may be
        self.made_with = self.instantiations()
        for usr, f in fns.items():
            extra = []
            for s in f["sites"]:
                if s.get("resolve"):
                    extra += self.resolve(s, usr)
            f["sites"].extend(extra)

        # hooks: which sites call into game code, and which of those may delete
        hook_sites = []
        seeds = {}
        any_seeds = set()
        for usr, f in fns.items():
            for s in f["sites"]:
                s["guarded"] = in_mech(s["lambdas"])
                s["hook"] = False
                s["row"] = None
            if f["file"].endswith("foundation/CallOut.h"):
                continue
            for s in f["sites"]:
                if s["kind"] == "callable":
                    s["hook"] = True
                elif s["kind"] == "call" and s.get("virtual") and self.overridable(s["callee"]) \
                        and (not self.not_callout(s["callee"]) or self.site_row(s) is not None):
                    # a row of a class further down makes the call one into game code for
                    # the objects of that class, whatever the line of the static type says
                    s["hook"] = True
                if s["hook"]:
                    s["row"] = self.site_row(s)
                    hook_sites.append((usr, f, s))
                    # a call with no row is named as missing-row; what it may delete is
                    # known once its row says so
                    if s["row"] is not None and s["row"]["mayDelete"]:
                        seeds.setdefault(usr, "calls " + self.site_name(s))
                    any_seeds.add(usr)

        # reach: a fixpoint over the call graph, each function with the next step on its way
        reach = dict(seeds)
        callers = {}
        for usr, f in fns.items():
            for s in f["sites"]:
                for t in self.targets(s):
                    callers.setdefault(t, set()).add((usr, t))
        # breadth first, each caller in order: the step named is the same on every run
        todo = collections.deque(sorted(reach))
        while todo:
            t = todo.popleft()
            for c, via in sorted(callers.get(t, ())):
                if c not in reach:
                    reach[c] = "calls " + self.key_name(via)
                    todo.append(c)
        self.reach = reach
        reach_any = set(any_seeds)
        todo = list(reach_any)
        while todo:
            t = todo.pop()
            for c, via in callers.get(t, ()):
                if c not in reach_any:
                    reach_any.add(c)
                    todo.append(c)
        self.reach_any = reach_any

        # a site reaches game code that may delete when its callee does, it is such a hook, or it
        # hands the mechanism a callable that holds such a site
        lam_reach = set()
        for usr, f in fns.items():
            for s in f["sites"]:
                s["reaching"] = (s["hook"] and s["row"] is not None and bool(s["row"]["mayDelete"])) or \
                    any(t in reach for t in self.targets(s))
                if s["reaching"]:
                    for l in s["lambdas"]:
                        lam_reach.add(l[3])
        # a function handed a callable that may reach such a site reaches it too: the mechanism,
        # a library template that hands it to the mechanism, or any other (std::for_each, a
        # helper of the library), which may go on after the callable
        for usr, f in fns.items():
            for s in f["sites"]:
                if not s["reaching"] and any(l in lam_reach for l in s["lids"]):
                    s["reaching"] = True
                    if s["kind"] == "call" and s["callee"] not in mech_pos:
                        s["handed_reach"] = True
                        if s.get("live_args") and self.watchable(s["live_args"][1]):
                            self.add(s["file"], s["line"], "live-list", "%s: %s is handed a callable that may "
                                     "call into game code, to walk %s, which the game may change or empty there; "
                                     "the walk goes through CallOutEach" % (f["qual"], self.site_name(s),
                                                                             s["live_args"][0]))

        for usr, f in fns.items():
            for s in f["sites"]:
                if s.get("walk_owner") and s["reaching"]:
                    owner, lst, holder = s["walk_owner"]
                    self.add(s["file"], s["line"], "walk-owner",
                             "%s: CallOutEach walks %s, which %s holds, but is handed %s as its owner: the walk "
                             "goes on when %s is deleted" % (f["qual"], lst, holder, owner, holder))

        for usr, f in fns.items():
            for s in f["sites"]:
                for line, what, cls in s.get("step_after", []):
                    if self.watchable(cls):
                        self.add(s["file"], line, "not-kept", "%s: %s after the CallOutStep of line %d, which does "
                                 "not keep it (its assertion watches only what it keeps)" % (f["qual"], what,
                                                                                             s["line"]))

        for usr, f, s in hook_sites:
            if not s["guarded"]:
                self.add(s["file"], s["line"], "bare-hook", "%s calls %s into game code outside CallOut"
                         % (f["qual"], self.site_name(s)))

        # what a tested answer protects
        for usr, f in fns.items():
            if f["file"].endswith("foundation/CallOut.h"):
                continue
            for s in f["sites"]:
                if not s["reaching"]:
                    continue
                for g in s.get("guards", []):
                    kind, line, msg = g[:3]
                    if kind in ("not-kept", "live-list") and not self.watchable(g[3]):
                        continue  # nothing the game deletes, nor anything the mechanism can keep
                    self.add(s["file"], line, kind, "%s: %s" % (f["qual"], msg))

        # answers
        for usr, f in fns.items():
            if f["file"].endswith("foundation/CallOut.h"):
                continue
            for s in f["sites"]:
                if not s["reaching"] or self.answer_used(s):
                    continue
                if s["hook"] and not s["guarded"]:
                    continue  # named once, as a bare hook: going through CallOut gives it its answer
                if s["kind"] == "mech" and s["name"] == "CallOutStep":
                    # A step keeps its objects by assertion: a call in it that the game may
                    # delete in is never a step, wherever it stands.
                    self.add(s["file"], s["line"], "dropped-answer",
                             "%s: CallOutStep holds a call whose row lets the game delete something; it "
                             "goes through CallOut" % f["qual"])
                    continue
                ok, why = s["tail"], s["why"]
                if f["ctor"] and "ctor_after" in s and not (ok and why == "lambda"):
                    touched = [t for t in s["ctor_after"] if self.watchable(t[2])]
                    ok = not touched
                    why = "then %s (line %d)" % (touched[0][1], touched[0][0]) if touched else ""
                if ok and why == "lambda":
                    lam = s["lambdas"][0] if s["lambdas"] else ("", -1, 0)
                    if self.is_mech_place(lam, mech_pos):
                        continue
                    ok, why = False, "inside a callable given to %s, which may go on after it" % (
                        self.key_name(lam[0]))
                if ok:
                    continue
                what = self.site_name(s)
                if s["kind"] == "mech" and s["name"] == "CallOutLast":
                    msg = "%s: CallOutLast is not the last thing done: %s" % (f["qual"], why)
                elif s["kind"] == "mech":
                    msg = "%s: the answer of %s is not tested: %s" % (f["qual"], s["name"], why)
                elif s["hook"]:
                    msg = "%s: %s is called into game code and %s" % (f["qual"], what, why)
                else:
                    nd = self.nodiscard(s)
                    step = next((reach[t] for t in self.targets(s) if t in reach),
                                "is handed a callable that does" if s.get("handed_reach")
                                else "hands a call-out to the mechanism")
                    if not nd and s["usage"] in ("tested", "returned", "stored"):
                        msg = "%s: %s may call into game code (it %s); its answer is used here but is not " \
                              "[[nodiscard]], so a caller may drop it" % (f["qual"], what, step)
                    else:
                        msg = "%s: %s may call into game code (it %s) and %s; %s" % (
                            f["qual"], what, step, "its answer is not tested" if nd else "gives no [[nodiscard]] answer",
                            why)
                self.add(s["file"], s["line"], "dropped-answer", msg)

        for file, line, msg in self.locks:
            self.add(file, line, "dropped-lock", msg)
        self.inventory(hook_sites)
        self.kept_slots()
        self.narrowed()
        self.vouched_answers()
        self.steps_only(hook_sites)

    def narrowed(self):
        """A hook the library calls from inside its own handling of another hook allows at
        least what that hook allows, for the same objects: a game's override of the outer hook
        may do there whatever the library's own handling does, and more.  The outer hook's
        receiver is the inner one's only while every call on the way is made on the object
        itself; its cast and screen carry over only between hooks of one object that sits in
        a cast (a sprite, a dialog, a script), not to a listener's; the application is one.
        A row that says in its "Forbidden" cell what the library stops at is not named, nor
        a pair an "Allowed narrower" line of docs/callouts.md gives its reason for."""
        fns = self.functions
        named = set()
        for usr, f in sorted(fns.items()):
            m = self.methods.get(usr)
            if m is None or not m["virtual"] or f["file"].endswith("foundation/CallOut.h"):
                continue
            outer = self.row_for(m["cls"], m["name"])
            if outer is None or not outer["mayDelete"]:
                continue
            allowed = set(outer["mayDelete"])
            orecv = self.receiver_word(outer)
            # (function, whether it still runs on the outer hook's receiver)
            seen, todo = {(usr, True)}, collections.deque([(usr, True, f["qual"])])
            while todo:
                cur, same, path = todo.popleft()
                g = fns.get(cur)
                if g is None:
                    continue
                for s in g["sites"]:
                    mine = same and bool(s.get("on_this"))
                    r = s["row"] if s.get("hook") else None
                    if r is not None and not r["forbids"]:
                        need = set()
                        if mine:
                            irecv = self.receiver_word(r)
                            if orecv in allowed:
                                need.add(irecv)
                            if {orecv, irecv} <= {"self", "dialog"}:
                                need |= allowed & {"cast", "screen"}
                        have = set(r["mayDelete"])
                        if have & {"self", "dialog"} and mine and {orecv, self.receiver_word(r)} <= {"self", "dialog"}:
                            have |= {"self", "dialog"}  # a dialog's own hooks name it either way
                        lost = sorted(need - have)
                        if lost and not self.narrower_allowed(outer, r, lost) and \
                                r["line"] not in named:
                            named.add(r["line"])
                            self.add(self.docrel, r["line"], "narrowed",
                                     "%s::%s allows %s, but the library calls it %sfrom inside its own handling of "
                                     "%s::%s (%s, at %s:%d), whose row lets the game delete %s: a game does the "
                                     "same there (%s not allowed)" % (
                                         r["cls"], r["method"], ", ".join(r["mayDelete"]) or "nothing",
                                         "on the same object " if mine else "", outer["cls"], outer["method"],
                                         path, s["file"], s["line"], ", ".join(outer["mayDelete"]),
                                         ", ".join(lost)))
                    for t in self.targets(s):
                        state = (t, mine and t in self.methods)
                        if state not in seen and t in fns:
                            seen.add(state)
                            todo.append((t, state[1], path + " > " + fns[t]["qual"]))

    def vouches(self):
        """What each library function's answer vouches for, in its own terms ('this', 'p0'
        for its first parameter, ...): what every call in it that may reach a deleting hook
        keeps, when its answer is tested (CallOut's kept objects, CallOutEach's owner, an
        ordinary function's answer mapped through its call).  A call whose answer is not
        tested (CallOutLast, a call in tail position) vouches for nothing."""
        fns = self.functions
        TOP = None  # not yet known: vouches for all
        out = {}

        def own(f, names):
            params = f.get("param_usrs", [])
            got = set()
            for k in names:
                if k == "this":
                    got.add("this")
                elif k in params:
                    got.add("p%d" % params.index(k))
                elif k.startswith("name:"):
                    pass  # a plain name: a local or a member, nothing the caller holds
            return got

        def site_vouch(f, s):
            if s["kind"] == "mech":
                if s["name"] in ("CallOut", "CallOutEach") and s["usage"] in ("tested", "stored", "returned"):
                    return own(f, s.get("kept", []))
                return set()
            if s["kind"] == "call" and s["usage"] in ("tested", "returned") and s["callee"] in out:
                inner = out[s["callee"]]
                if inner is TOP:
                    return TOP
                return self.map_vouch(inner, s, f)
            return set()

        for usr in fns:
            out[usr] = TOP
        for _ in range(6):
            changed = False
            for usr, f in fns.items():
                if f["file"].endswith("foundation/CallOut.h"):
                    continue
                v = TOP
                for s in f["sites"]:
                    if s.get("lambdas"):
                        continue
                    # a walk of the library's own over CallOutEach, handed the step it hands on
                    # (Cast::CallOutEachMember), vouches for the walk's owner, whatever the step
                    if not s.get("reaching") and not (s["kind"] == "mech" and s["name"] == "CallOutEach"
                                                      and usr in self.mech_pos):
                        continue
                    sv = site_vouch(f, s)
                    if sv is TOP:
                        continue
                    v = set(sv) if v is TOP else v & sv
                if v != out[usr]:
                    out[usr] = v
                    changed = True
            if not changed:
                break
        return out

    def map_vouch(self, inner, s, f):
        """The callee's vouched objects ('this', 'pN') as the caller's own ('this', 'pN')."""
        params = f.get("param_usrs", [])
        got = set()
        for k in inner:
            o = s.get("recv_obj", "") if k == "this" else \
                (s.get("arg_objs", [])[int(k[1:])] if int(k[1:]) < len(s.get("arg_objs", [])) else "")
            if o == "this":
                got.add("this")
            elif o in params:
                got.add("p%d" % params.index(o))
        return got

    def vouched_answers(self):
        """After a tested answer of an ordinary library function that may reach a deleting
        hook, the caller touches only what that answer vouches for (or tests it again)."""
        vouch = self.vouches()
        for usr, f in self.functions.items():
            if f["file"].endswith("foundation/CallOut.h"):
                continue
            for s in f["sites"]:
                if s["kind"] != "call" or not s.get("reaching") or "after_objs" not in s:
                    continue
                v = vouch.get(s["callee"])
                if v is None:
                    continue
                mine = set()
                for k in v:
                    o = s.get("recv_obj", "") if k == "this" else \
                        (s["arg_objs"][int(k[1:])] if int(k[1:]) < len(s["arg_objs"]) else "")
                    if o:
                        mine.add(o)
                for line, what, o, cls in s.get("gone_objs", []):
                    if o in mine and self.watchable(cls):
                        self.add(s["file"], line, "gone-branch",
                                 "%s: the branch taken when %s (line %d) says an object is gone %s" % (
                                     f["qual"], self.site_name(s), s["line"], what))
                        break
                for line, what, o, cls in s["after_objs"]:
                    if o in mine or not self.watchable(cls):
                        continue
                    self.add(s["file"], line, "not-kept",
                             "%s: %s after %s (line %d), whose answer does not vouch for it" % (
                                 f["qual"], what, self.site_name(s), s["line"]))

    def kept_slots(self):
        """kept-slots: a class that holds a KeptSlots names to it every pointer member of its
        own (a pointer, an array or a container of pointers) to an object a game may delete
        (one the mechanism can watch), or says in the member's comment why it cannot dangle."""
        named = {}
        for usr, f in self.functions.items():
            for m in f.get("kept_members", []):
                named.setdefault(f["cls"], set()).add(m)
        # what the class deletes itself, in its destructor or what that calls on it: it owns
        # it, and a game deleting it would delete it twice
        for usr, f in self.functions.items():
            m = self.methods.get(usr)
            if m is None or not m["dtor"]:
                continue
            seen, todo = {usr}, [usr]
            while todo:
                g = self.functions.get(todo.pop())
                if g is None:
                    continue
                named.setdefault(f["cls"], set()).update(g.get("deletes", []))
                for s in g["sites"]:
                    if s["kind"] == "call" and s.get("on_this") and s["callee"] in self.functions and \
                            s["callee"] not in seen:
                        seen.add(s["callee"])
                        todo.append(s["callee"])
        for usr, c in sorted(self.classes.items(), key=lambda kv: (kv[1]["file"], kv[1]["line"])):
            fields = c.get("fields") or {}
            if not fields.get("slots"):
                continue
            for fusr, name, line, pointees, comment in fields["pointers"]:
                if fusr in named.get(usr, ()) or "dangle" in comment.lower():
                    continue
                watched = [p for p in pointees if self.watchable(p)]
                if not watched:
                    continue
                self.add(c["file"], line, "kept-slots",
                         "%s::%s points to a %s, which a game may delete, but %s does not name it to its %s: name "
                         "it there, or say in its comment why it cannot dangle" % (
                             c["qual"], name, self.classes[watched[0]]["name"], c["qual"], fields["slots"][0]))

    def receiver_word(self, row):
        """The word of a row's "May delete" that names the object the hook is called on."""
        cls = self.by_name.get(row["cls"])
        names = {self.classes[c]["name"] for c in self.above(cls)} if cls else {row["cls"]}
        if "CastMemberDialog" in names:
            return "dialog"
        if "CastMember" in names or "Script" in names:
            return "self"
        if "EventHandler" in names or "Application" in names:
            return "app"
        if "Listener" in names or row["cls"].endswith("Listener"):
            return "listener"
        return "self"

    def narrower_allowed(self, outer, inner, lost):
        """An "Allowed narrower" line of docs/callouts.md covering the pair: the inner hook
        (or its class, `Class::*`), the outer hook (or its class), and the words it may lose."""
        for o, i, words in self.narrower:
            if self.row_matches(o, outer) and self.row_matches(i, inner) and set(lost) <= words:
                return True
        return False

    @staticmethod
    def row_matches(pattern, row):
        if pattern == "*":
            return True
        cls, _, meth = pattern.partition("::")
        return cls == row["cls"] and meth in ("*", row["method"])

    def steps_only(self, hook_sites):
        """not-step: a call whose row's "May delete" is `—` is a step of the library's own
        work, and goes through CallOutStep, whose assertion names the hook and the safe way when
        the game deletes a kept object there all the same; made through CallOut, CallOutEach or
        CallOutLast, the same deletion goes unnamed (or unnoticed).  A call handed to a library
        template that hands it on to the mechanism is judged where the template makes it."""
        for usr, f, s in hook_sites:
            r = s["row"]
            if r is None or r["mayDelete"] or not s["guarded"]:
                continue
            lam = next((l for l in s["lambdas"] if self.is_mech_place(l, self.mech_pos)), None)
            if lam is None or not lam[0].startswith("mech:") or lam[0] == "mech:CallOutStep":
                continue
            self.add(s["file"], s["line"], "not-step",
                     "%s calls %s, a step of the library's own work (its row's \"May delete\" is `—`), through "
                     "%s; it goes through CallOutStep, naming the hook and the safe way"
                     % (f["qual"], self.site_name(s), lam[0][5:]))

    def watchable(self, cls):
        """An object the mechanism can keep, and so one a game may delete: a class with a
        Watched() of its own or a base's, or a listener."""
        if cls not in self.classes:
            return False
        for c in self.above(cls):
            if self.classes[c]["name"] == "Listener" or "Watched" in {
                    self.methods[m]["name"] for m in self.cls_methods.get(c, [])}:
                return True
        return False

    def instantiations(self):
        """For each function template, per parameter, the classes its callers hand it there
        (None where a caller's argument is of no class the check knows)."""
        out = {}
        for usr, f in self.functions.items():
            for s in f["sites"]:
                if s["kind"] != "call" or s["callee"] not in self.functions or \
                        not self.functions[s["callee"]].get("template"):
                    continue
                per = out.setdefault(s["callee"], {})
                for i, c in enumerate(s.get("arg_cls", [])):
                    per.setdefault(i, set()).add(c if c in self.classes else None)
        return out

    def by_receiver(self, s, fn_usr):
        """The methods a call on a receiver of a template's type reaches, from the classes the
        template's callers make it with, or None when clang does not give them all."""
        i = s.get("recv_param")
        made = self.made_with.get(fn_usr, {}).get(i) if i is not None else None
        if not made or None in made:
            return None
        out = []
        for cls in sorted(made):
            # what the name finds on that class: its own method or the nearest base's
            for c in self.above(cls):
                found = [u for u in self.cls_methods.get(c, []) if self.methods[u]["name"] == s["name"]
                         and not self.methods[u]["dtor"]]
                if found:
                    out += [u for u in found if u not in out]
                    break
        return out or None

    def resolve(self, s, fn_usr=None):
        """A call made on a receiver of a template's type, or through a pointer to a member:
        the methods it may reach.  It is a hook call when one of them is; its reach is theirs.
        A template's call is resolved by the receiver's type where its callers give it (one
        site per hook it reaches, each with its own row); by the name alone where not.
        Gives the extra sites."""
        extra = []
        if s["resolve"] == "name":
            cands = self.by_receiver(s, fn_usr)
            if cands is not None:
                hooks = [u for u in cands if self.overridable(u) and
                         (not self.not_callout(u) or self.row_for(self.methods[u]["cls"], self.methods[u]["name"]))]
                for h in hooks[1:]:
                    d = dict(s)
                    d.update(callee=h, virtual=True, cands=[h], resolve="")
                    extra.append(d)
                if hooks:
                    s["callee"], s["virtual"] = hooks[0], True
                    s["cands"] = [hooks[0]] + [u for u in cands if u not in hooks]
                else:
                    s["callee"], s["cands"] = cands[0], cands
                    s["virtual"] = any(self.methods[u]["virtual"] for u in cands)
                return extra
            cands = [u for u, m in self.methods.items() if m["name"] == s["name"] and not m["dtor"]]
        else:
            cls, _, ftype = s["callee"][5:].partition("|")
            line = set(self.above(cls)) | set(self.below(cls))
            cands = [u for u, m in self.methods.items() if m["cls"] in line and m["ftype"] == ftype
                     and not m["static"]]
        cands.sort(key=lambda u: (self.methods[u]["file"], self.methods[u]["line"]))
        s["cands"] = cands
        hooks = [u for u in cands if self.overridable(u) and
                 (not self.not_callout(u) or self.row_for(self.methods[u]["cls"], self.methods[u]["name"]))]
        if hooks:
            s["callee"] = hooks[0]
            s["virtual"] = True
        elif cands:
            s["callee"] = cands[0]
            s["virtual"] = any(self.methods[u]["virtual"] for u in cands)
        return extra

    def site_row(self, s):
        if s["kind"] == "callable":
            nm = self.callable_row_name(s)
            cls, _, meth = nm.rpartition("::")
            return next((r for r in self.rows if r["cls"] == cls.split("::")[-1] and r["method"] == meth), None)
        m = self.methods[s["callee"]]
        return self.row_for(m["cls"], m["name"]) or self.row_below(m["cls"], m["name"])

    def row_below(self, cls_usr, method):
        for c in self.below(cls_usr):
            for r in self.rows:
                if r["cls"] == self.classes[c]["name"] and r["method"] == method:
                    return r
        return None

    def is_mech_place(self, lam, mech_pos):
        key, i, n = lam[:3]
        pos = mech_pos.get(key)
        if not pos:
            return False
        return i in pos or (-1 in pos and i == n - 1 and n > 0)

    def key_name(self, key):
        if key in self.functions:
            return self.functions[key]["qual"]
        if key in self.methods:
            return self.methods[key]["qual"]
        return key.split(":", 1)[-1] or "a function"

    def site_name(self, s):
        if s["kind"] == "callable":
            return self.callable_row_name(s)
        if s["kind"] == "mech":
            return s["name"]
        m = self.methods.get(s["callee"])
        return m["qual"] if m else s.get("qual", s["name"])

    def targets(self, s):
        if s["kind"] != "call":
            return []
        out = [s["callee"]] + s.get("cands", [])
        if s.get("virtual"):
            for c in [s["callee"]] + s.get("cands", []):
                out += self.overrides.get(c, [])
        return out

    def nodiscard(self, s):
        m = self.methods.get(s["callee"])
        if m is not None:
            return m["nodiscard"]
        f = self.functions.get(s["callee"])
        return False if f is None else f.get("nodiscard", False)

    def answer_used(self, s):
        if s["usage"] not in ("tested", "returned", "stored"):
            return False
        if s["kind"] == "mech":
            return s["name"] in ("CallOut", "CallOutEach")
        if s["kind"] == "call" and s["callee"] in self.mech_pos:
            return True
        return s["kind"] == "call" and self.nodiscard(s)

    # ---- the inventory against the code ----

    def inventory(self, hook_sites):
        made = {}  # (row line) -> set of caller quals
        for usr, f, s in hook_sites:
            row = s["row"]
            nm = self.site_name(s)
            if row is None:
                self.add(s["file"], s["line"], "missing-row", "%s calls %s into game code and docs/callouts.md has no row for it"
                         % (f["qual"], nm))
                continue
            made.setdefault(row["line"], set()).add(f["qual"])
            # a row of the class covers the method's overrides further down: the callers of those count too
        for r in self.rows:
            calls = made.get(r["line"], set())
            # rows of one method with variants share their callers
            for r2 in self.rows:
                if r2["cls"] == r["cls"] and r2["method"] == r["method"]:
                    calls = calls | made.get(r2["line"], set())
            for c in r["callers"]:
                if c not in calls:
                    self.add(self.docrel, r["line"], "wrong-called-by",
                             "%s::%s: %s makes no call of it into game code (%s)" % (
                                 r["cls"], r["method"], c,
                                 "the calls are made by " + ", ".join(sorted(calls)) if calls else "no call is made"))
        # Not call-outs called as hooks
        for usr, f in self.functions.items():
            if f["file"].endswith("foundation/CallOut.h"):
                continue
            for s in f["sites"]:
                if s["kind"] != "call" or not s.get("virtual") or not self.overridable(s["callee"]):
                    continue
                if not self.not_callout(s["callee"]) or s["hook"]:
                    continue
                m = self.methods[s["callee"]]
                own = self.functions.get(s["callee"])
                wrapped = s["guarded"] and s["direct"] and s["lambdas"] and \
                    self.is_mech_place(s["lambdas"][0], self.mech_pos)
                defs = [s["callee"]] + self.overrides.get(s["callee"], [])
                reaches = any(d in self.reach_any for d in defs)
                # the definition called reaches game code, but a library override of it calls
                # none: the library's own classes replace it whole, as a game's override of a
                # hook does, and where the call lands on that one the wrap is for the game's
                silent = [d for d in defs[1:] if d in self.functions and d not in self.reach_any] \
                    if s["callee"] in self.reach_any else []
                if wrapped and not reaches:
                    why = "the library wraps it in CallOut though none of its own definitions calls into game code"
                elif wrapped and own is not None and own["empty"]:
                    why = "the library wraps it in CallOut, and its own definition is empty: it is there to be overridden"
                elif own is not None and own["empty"] and not s["on_this"]:
                    why = "called on another object, its own definition is empty: it is there to be overridden"
                elif wrapped and s["lambdas"][0][0] == "mech:CallOutStep":
                    why = "the library makes it a step of its own work, through CallOutStep, as a call into game " \
                          "code; the calls into game code its own definition makes are wrapped where it makes them"
                elif wrapped and silent:
                    mech = s["lambdas"][0][0].split(":", 1)[-1] or "the mechanism"
                    why = "the library wraps it in %s, and %s, an override of the library's own the call may reach, " \
                          "calls no game code where the definition it replaces does: it is replaced whole, as a hook " \
                          "is, and there the wrap is for a game's override" % (mech, self.functions[silent[0]]["qual"])
                else:
                    continue
                self.add(s["file"], s["line"], "not-callout-called",
                         "%s calls %s as a hook, but docs/callouts.md has it on a \"Not call-outs\" line (%s)"
                         % (f["qual"], m["qual"], why))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument("--src", default=os.path.join(here, "framework", "src"))
    ap.add_argument("--doc", default=os.path.join(here, "docs", "callouts.md"))
    ap.add_argument("--jobs", type=int, default=max(1, min(8, (os.cpu_count() or 2) // 2)))
    ap.add_argument("--quiet", action="store_true", help="print the count only")
    ap.add_argument("--cache", help=argparse.SUPPRESS)  # keeps what was read, for work on the check itself
    a = ap.parse_args()
    started = time.time()
    src = os.path.abspath(a.src)
    flags = compile_flags(src)
    files = []
    for d, _, names in os.walk(src):
        for nm in names:
            if nm.endswith(".cpp"):
                files.append(os.path.join(d, nm))
    files.sort()
    jobs = [(f, src, flags) for f in files]
    if a.cache and os.path.exists(a.cache):
        import pickle
        with open(a.cache, "rb") as fh:
            results = pickle.load(fh)
    elif a.jobs > 1 and len(files) > 1:
        with multiprocessing.Pool(a.jobs) as pool:
            results = pool.map(parse_one, jobs, chunksize=1)
    else:
        results = [parse_one(j) for j in jobs]
    if a.cache and not os.path.exists(a.cache):
        import pickle
        with open(a.cache, "wb") as fh:
            pickle.dump(results, fh)
    bad = [d for r in results for d in r["diags"]]
    if bad:
        for d in bad:
            print("parse error: " + d)
        return 2
    check = Check(src, a.doc, results)
    check.run()
    rows = sorted(check.findings)
    if not a.quiet:
        for f, l, k, m in rows:
            print("%s:%d: %s: %s" % (f, l, k, m))
    print("%d finding%s (%d files read in %.0f s)" % (len(rows), "" if len(rows) == 1 else "s", len(files),
                                                    time.time() - started))
    return 1 if rows else 0


if __name__ == "__main__":
    sys.exit(main())
