// Root base class of the library's objects: a debug name and a slot in the process-wide
// table of live objects, a per-object debug flag and log level, and the logging calls
// through which the whole library writes the single debug log "debug.txt" in the
// per-user folder. Also the crash-log rotation run when the first object is created,
// the fast-failure switch and the report of objects never destroyed.
//
// Logging codes: -2 caught exception and -1 error (written as error blocks), 0 information,
// 1..3 detail levels written only when the code is below the object's log level.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

class Rectangle;

// Guards an internal invariant in every build type: a failed one writes "file:line: failed
// assertion `expression'" to stderr and to the log (after the lines it held), and aborts.
#define TYVO_ASSERT(expr) ((expr) ? static_cast<void>(0) : Debug::FailedAssertion(__FILE__, __LINE__, #expr))

// What a va_list argument becomes when it is passed on. Named through an expression:
// handing va_list itself to a type trait draws a warning about its attributes.
using ArgumentList = decltype(+std::declval<va_list&>());

enum DebugCode : int {
    DEBUG_CATCH = -2,
    DEBUG_ERROR = -1,
    DEBUG_INFO = 0,
    DEBUG_DETAIL1 = 1,
    DEBUG_DETAIL2 = 2,
    DEBUG_DETAIL3 = 3,
};

class Debug {
public:
    Debug();
    explicit Debug(const std::string& name);
    // A copy is a new object with a slot of its own.
    Debug(const Debug& other);
    Debug& operator=(const Debug& other);
    virtual ~Debug();
    virtual std::string GetCopyright();

    // Naming.
    void SetName(const std::string& name);
    std::string GetName() const { return _name; }
    std::string GetShortName() const { return _shortName; }
    void SetPos(const std::string& text) { _pos = text; }
    void SetSize(const std::string& text) { _size = text; }
    void SetId(const std::string& text) { _id = text; }
    void SetShortName(const std::string& text) { _shortName = text; }
    // The log prefix: "(short)" or "(name:pos:size:id)".
    std::string GetFullName() const;

    // Flags and levels.
    void SetLogLevel(int level);
    int GetLogLevel() const;
    void SetDebugFlag(bool on);
    bool GetDebugFlag() const;
    bool DebugOn(bool force);
    bool DebugOff(bool force);
    bool OkToLog() const;
    bool Verbose() const { return _verbose; }
    static bool ShowFastFailure(bool on);
    // The report of TYVO_ASSERT; the file is shown from the project's "framework/" folder on.
    [[noreturn]] static void FailedAssertion(const char* file, unsigned line, const char* expression);
    static void ForceDebugOn();
    static void UseDebugVar(bool on);

    // Logging.
    void DebugVar2(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The same with an argument list. Only a va_list is taken here: as a plain overload
    // this form would also take the lone argument 0 (or NULL) of a call meant for the one
    // above, as a null list, and crash.
    template <typename List, typename = std::enable_if_t<std::is_same<List, ArgumentList>::value>>
    void DebugVar2(int code, const char* format, List args) {
        DebugVarList(code, format, args);
    }
    // Records a source position for this object's next error only.
    int DebugSet(const char* file, int line);
    void LogNow(const std::string& text);
    void DebugOut(const std::string& text);
    void DebugOut(const std::string& label, const std::string& text);
    void DebugOut(const std::string& label, int n);
    // One line without prefix, whenever the log is open.
    void DebugRaw(const std::string& text);
    // "label - x, y, w, h", logged with `code` only when the verbose flag is set.
    void DebugRect(int code, const std::string& label, const Rectangle& rect);
    // DebugVar2, only when the verbose flag is set: the optional trace lines of a class.
    void DebugVerbose(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The log banner; from then on a fatal signal first writes what the log holds (Debug.cpp).
    void DebugInit();
    static void DebugCatch(const std::string& text);
    static void DebugFlush();
    // Writes the live-object report, closes the log and removes the save-crash marker.
    static void CloseDebugFile();

    // Product strings shown in the banner.
    static std::string GetProductName();
    static std::string GetProductVersion();
    static std::string GetProductNameShort();
    static std::string GetProductDistributor();
    static void SetProductName(const std::string& s);
    static void SetProductVersion(const std::string& s);
    static void SetProductNameShort(const std::string& s);
    static void SetProductDistributor(const std::string& s);
    static std::string GetFrameworkVersion();

    // Crash markers.
    static void CheckAndSaveDebugFileIfPriorCrash();
    static void SaveCrashCheck(int on);
    static bool FileExists(const std::string& path);
    static void WriteSemaphoreFile(const std::string& path);

    // Text conversions where 8-bit text meets 16-bit text. C2U widens bytes as Latin-1 into
    // a shared buffer of 2,000 units (longer texts are cut at 1,999); C2W/W2C copy.
    uint16_t* C2U(const char* text);
    const char* C2W(const char* text);
    const char* W2C(const char* text);
    static std::string S2WS(const std::string& s) { return s; }
    static std::string WS2S(const std::string& s) { return s; }

    static bool IsHeapValid() { return true; }
    static void DumpProfile() {}

    // The live-object table, for the report and for tests of naming.
    static std::string GetLeakName(int slot);
    int GetLeakSlot() const { return _leakSlot; }

protected:
    std::string _work;
    std::string _work2;
    std::string _name;
    std::string _pos;
    std::string _size;
    std::string _id;
    std::string _sourceFile;
    std::string _shortName;
    int32_t _sourceLine = 0;
    int32_t _leakSlot = 0;
    bool _debugFlag = true;
    int32_t _logLevel = 0;
    int32_t _forced = 0;
    bool _verbose = false;

private:
    void DebugVarList(int code, const char* format, va_list args);
    void Init(const std::string& name);
    void WriteLine(int code, const char* message);
};
