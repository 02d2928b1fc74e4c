// The media files that did not load in this run. A picture, sound, piece of music or font
// that fails is used again and again (a sprite per mole, a layout per dialog opened):
// trying it each time would read and decode it again, write its scrambled copy again and
// repeat its log lines. A file is tried again once it, or the scrambled copy standing in
// for it, changes on disk (size, modification time or identity).
//
// Threads: every call may come from any thread (the loading thread loads media too).
#pragma once

#include <string>

class FailedFiles {
public:
    // True when path failed earlier in this run and has not changed on disk since. The
    // caller then gives up at once and says nothing: the first failure was said.
    static bool Known(const std::string& path);
    // Records that path did not load, as it stands on disk now.
    static void Remember(const std::string& path);
    // Forgets path: it loaded.
    static void Forget(const std::string& path);
    // Known answers that said true on the calling thread so far. A caller that says why
    // a load failed compares the count before and after the load: a load given up as a
    // repeat needs no new line further up either.
    static unsigned long RepeatsOnThisThread();
    // Forgets every failure (a test, or a game that knows its files were replaced).
    static void Clear();
};
