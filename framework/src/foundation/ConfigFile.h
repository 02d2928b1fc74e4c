// The configuration store: one INI-like text file read into an ordered table of entries
// keyed "section/key", with lookups that fall back to the file's [globals] section, a
// parent file and the global configuration, values that expand string-table references,
// defines and random ranges, and write-back of a changed table.
//
// A file may be kept in a scrambled form beside it (its name followed by "e"), in which
// every byte of a line is shifted by an amount that depends on its position and the
// line's number. While scrambling is on (the default) the scrambled form is read, and
// made from the plain file on first load; a changed table is written back in the form
// it was read in.
//
// Every file the library reads, with its sections and keys: docs/config-reference.md; the
// data folder, the scrambled copies and fast failure: docs/guide.md.
#pragma once

#include <climits>

#include "foundation/Debug.h"
#include "foundation/Color.h"
#include "foundation/Dimension.h"
#include "foundation/FrPoint.h"
#include "foundation/MultiType.h"
#include "foundation/Mutex.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Font;
class Image;
class ImageResource;
class Sound;

// The perPixel argument of NewImage and SmartNewImage: keep the file's alpha channel, or
// draw the picture with a colour key.
constexpr bool PER_PIXEL = true;
constexpr bool COLOR_KEY = false;

// The registry of named fonts: name to font, in name order.
using FontMap = std::map<std::string, Font*>;

class ConfigFile : public Debug {
public:
    // Entries keyed section + "/" + key, in byte-wise key order.
    using ValueTable = std::map<std::string, MultiType>;

    // Loads the file. plainOnly: never read or write the scrambled form. requireEncrypted:
    // only the scrambled form may be read, and it is not made from the plain file. quiet:
    // a missing file is counted but not logged. The object is usable even when the file
    // is missing: its table is then empty and NumErrors() is above 0.
    explicit ConfigFile(const std::string& name, bool yieldWhileLoading = false, bool plainOnly = false,
                        bool requireEncrypted = false, bool quiet = false);
    // The same with a parent file consulted for keys this file lacks.
    ConfigFile(const std::string& name, ConfigFile* parent, bool yieldWhileLoading = false, bool plainOnly = false,
               bool requireEncrypted = false, bool quiet = false);
    // Writes a changed table back (unless flushes were forbidden).
    ~ConfigFile() override;

    // --- Factories: the media objects a file's entries describe.
    //
    // Threads: a file may be built on a loading thread, and its constructor then registers
    // the file's sounds from that thread. Both registries are guarded by locks of their
    // own (the sound registry by Sound's, the font registry by ConfigFile's), so files may
    // come and go on a loading thread while the main thread plays sounds by name or looks
    // fonts up. The objects themselves are not shared that way: the main thread uses what
    // a loading thread made once that thread's completion flag says it is done.

    // Prepares and registers the sounds of the file's [sounds] section: name=path[,volume],
    // DELAY_name=path[,volume] (loaded when first played) and GROUP_name=prefix[,volume]
    // (prefix1.ogg to prefix20.ogg, those that exist). The base volume is [soundvolume]
    // base, default 128. Called once by the constructor; the destructor releases them.
    virtual void HandleSounds(bool yieldWhileLoading);
    // A sprite sheet from an image-index entry "path[,columns[,rows]][,perpixel|opaque|rle...]";
    // null when the key is missing everywhere, and null with a log line (never an error
    // that would end the program) when the entry names no file, has fewer than 1 column
    // or row, or its file does not load. The caller owns the sheet.
    virtual ImageResource* NewImageResource(const std::string& section, const std::string& key);
    // A new image of the file the entry names: a sheet of `columns` by `rows` cells shown
    // at cell 0, 0 when columns > 1 (the image deletes the sheet), else the whole file.
    // Null when the entry is missing or empty.
    virtual Image* NewImage(std::string section, std::string key, bool perPixel, int columns, int rows);
    // NewImage of altKey when that is given and set; otherwise a new image of the image
    // store's sheet named by the value of key (the store keeps the sheet).
    virtual Image* SmartNewImage(std::string section, std::string key, std::string altKey, bool perPixel,
                                 int columns, int rows);
    // The font registered under [section] RegisteredFont, else a new font from the keys
    // font, fontsize (16) and fontstyle (0), or null. Release it with SafeFontDelete.
    virtual Font* GetFont(std::string section);
    // A new font from the file, size and style keys of the section; null without a file.
    virtual Font* NewFont(std::string section, std::string fileKey, std::string sizeKey, std::string styleKey);
    virtual Font* RegisteredFont(const std::string& section);
    // Whether this file's own table holds the entry: no fallback, no expansion.
    virtual bool ValueExists(const std::string& section, const std::string& key);
    virtual void AllowFlushes(bool allow);

    // --- The scrambled form.
    // The scrambled text of one line, numbered from 0 in its file.
    static std::string EncryptLine(std::string line, int lineNumber);
    // The plain text of one scrambled line: the inverse of EncryptLine.
    static std::string DecryptLine(std::string line, int lineNumber);
    // Writes the scrambled copy of a plain file; false when the plain file cannot be read
    // or the copy cannot be written. The copy appears complete or not at all.
    bool Encrypt(std::string plainName, std::string scrambledName);
    // Scrambling for every file loaded or flushed from now on.
    static void TurnEncryption(bool on);
    static bool EncryptionOn();
    int NumErrors() { return _numErrors; }
    static bool StandardUserOpen() { return false; }

    // --- Lookups.
    //
    // The key lookup observer: a function called once for every key a caller asks a file
    // for through Find, Value, ValueAsColor, ValueAsPoint, ValueAsDimension, ValueExists and
    // DefinedValue (and so through the factories and every loader built on them), with the
    // file's name, the section, the key, whether a value was found (the default was not
    // used) and whether the key is required (Value with the default "NoDefault"). Lookups made inside another one (a define or a string-table reference being
    // expanded, the fallback to [globals], a parent or the global configuration) are not
    // reported: the observer sees what the code asks for, not how it was answered. A game
    // uses it to list the keys it reads, or the required ones its data lacks. It may be
    // called from a loading thread, so it must be safe to call from any thread. Null (the
    // default) turns it off; SetKeyLookupObserver returns the one it replaces.
    using KeyLookupObserver = void (*)(const std::string& fileName, const std::string& section,
                                       const std::string& key, bool found, bool required);
    static KeyLookupObserver SetKeyLookupObserver(KeyLookupObserver observer);

    // The value after fallbacks and expansion, or "DoesNotExist".
    MultiType Find(const std::string& section, const std::string& key);
    // Find, or the default on a miss. The default "NoDefault" marks a required key: a miss
    // then gives "0" and, while fast failure is on, logs an error (which ends the program);
    // with fast failure off it logs the same words once per file, section and key, as
    // information.
    MultiType Value(const std::string& section, const std::string& key, std::string defaultValue);
    // The same with a numeric default, used as its "%f" text.
    MultiType Value(const std::string& section, const std::string& key, double defaultValue);
    // A number read from a value as callers read whole numbers: truncated toward zero, held
    // inside int (NaN gives 0, anything beyond int its nearest bound).
    static int TruncateToInt(double value);
    // Values written as comma-separated numbers: "r,g,b" (alpha 255 when all three lie
    // in 0..255, else 0; each channel keeps the low 8 bits), "x,y" and "width,height". A
    // missing key gives the default; a malformed value counts an error and gives it too.
    Color ValueAsColor(const std::string& section, const std::string& key, Color defaultValue);
    FrPoint ValueAsPoint(const std::string& section, const std::string& key, FrPoint defaultValue);
    Dimension ValueAsDimension(const std::string& section, const std::string& key, Dimension defaultValue);
    // --- Checked readers: every number that lays things out, sizes memory, counts or times
    // is read through one of these, so that no value in a data file can overflow the
    // arithmetic or the 16-bit rectangles built from it.
    //
    // A number is read as every number is (the text's leading number, 0 when it has none,
    // so a word reads 0 and "12px" reads 12; "nan" reads 0 as well). A value that is not a
    // plain number is logged; a number outside [low, high] (infinities included) is logged
    // and reads as the nearer end of the range. The default is only for a missing key.
    // A pair ("x,y", "width,height", "a,b") holds two whole numbers as strtol reads them
    // ("1.9" reads 1), each held to its range the same way; a pair without exactly one
    // comma is logged and gives the default.
    // Each fault is logged once per file, section, key and value, on an information line
    // (bad data never ends the game under fast failure).

    // The ranges that make sense for the usual kinds of number.
    // Positions: kMinCoordinate..kMaxCoordinate, what the screen's 16-bit rectangles hold.
    static constexpr int kMinCoordinate = -32768;
    static constexpr int kMaxCoordinate = 32767;
    static constexpr int kMaxSize = 32767;           // widths, heights, lengths: 0..kMaxSize
    static constexpr int kMaxTime = 3600000;         // times in milliseconds: 0..kMaxTime (an hour)
    static constexpr int kMinFontSize = 1;
    static constexpr int kMaxFontSize = 1000;
    static constexpr int kMaxAlpha = 255;
    static constexpr int kMaxVolume = 128;
    static constexpr int kMaxChannels = 256;

    double ValueAsNumber(const std::string& section, const std::string& key, double defaultValue, double low,
                         double high);
    int ValueAsInt(const std::string& section, const std::string& key, int defaultValue, int low, int high);
    // Required keys: a miss is the required-key error Value gives for "NoDefault", and reads
    // 0, or low when 0 is outside [low, high]. A value is read as above.
    int ValueAsRequiredInt(const std::string& section, const std::string& key, int low, int high);
    double ValueAsRequiredNumber(const std::string& section, const std::string& key, double low, double high);
    // A point whose coordinates fit the 16-bit rectangles (kMinCoordinate..kMaxCoordinate).
    FrPoint ValueAsPosition(const std::string& section, const std::string& key, FrPoint defaultValue);
    // A width,height each in 0..kMaxSize.
    Dimension ValueAsSize(const std::string& section, const std::string& key, Dimension defaultValue);
    // An "a,b" pair each in [low, high].
    FrPoint ValueAsPair(const std::string& section, const std::string& key, FrPoint defaultValue, int low, int high);
    // A switch: any number other than 0 is true, however large; a word reads 0 and is false.
    // Both a word and a number beyond int are logged.
    bool ValueAsFlag(const std::string& section, const std::string& key, bool defaultValue);
    // An index into a table of count entries (a cell of a strip, say): a number in
    // 0..count - 1, truncated, a word reading 0. An index outside the table is no entry of
    // it: it is logged and gives the default.
    int ValueAsIndex(const std::string& section, const std::string& key, int defaultValue, int count);
    // The field-th comma-separated field (from 0) of a value that packs several numbers,
    // checked as above. A value with fewer fields gives the default without a line: packed
    // values leave their trailing fields out.
    int FieldAsInt(const std::string& section, const std::string& key, int field, int defaultValue, int low,
                   int high);
    double FieldAsNumber(const std::string& section, const std::string& key, int field, double defaultValue,
                         double low, double high);
    // A value's text already looked up (a reader that must see the text itself, say to
    // refuse infinities, and may not look up a random value twice) read and checked as
    // ValueAsNumber reads and checks it, with the same line for a fault.
    double CheckedText(const std::string& section, const std::string& key, const std::string& text, double low,
                       double high);
    // The value of a define; a missing one gives -92573.
    MultiType DefinedValue(const std::string& name);
    // The random number described by the text that follows an opening bracket.
    MultiType RandomNumber(const std::string& text);
    // The keys of one section of this file's own table, in table order.
    std::vector<std::string> GetKeysInSection(std::string section);
    // The section of every own entry whose table key begins with the prefix, in table
    // order: a section is listed once per key it holds.
    std::vector<std::string> GetSectionsThatStartWith(std::string prefix);

    // --- Changing the table; nothing reaches the disk before Flush.
    // CR, LF and NUL in the texts become blanks, so no entry can split the file.
    void Write(std::string section, std::string key, std::string value);
    void Write(std::string section, std::string key, int value);
    void Write(std::string section, std::string key, float value);
    // "x,y", "width,height" and "r,g,b" (the alpha is not written).
    void Write(std::string section, std::string key, FrPoint value);
    void Write(std::string section, std::string key, Dimension value);
    void Write(std::string section, std::string key, Color value);
    void DeleteKey(std::string section, std::string key);
    void DeleteSection(std::string section);
    // Writes the whole table back when it changed and flushes are allowed. The file is
    // replaced in one step, so it is never left half written; when writing fails the
    // table stays marked as changed.
    void Flush();
    // Sets an entry for this run only, as Write does but without marking the table
    // changed: running code may re-assign values (animation scripts update their
    // [Defines]) without the file on disk ever taking them.
    void WriteInMemory(std::string section, std::string key, std::string value);

    // --- The global files.
    // Loads "cfg/globals.cfg" (which arms fast failure), then "cfg/strings.cfg", or
    // "cfg/oldstrings.cfg" when there is no strings table.
    static void LoadGlobals();
    // A new file of that name, or null when neither form of it exists.
    static ConfigFile* GetGlobalConfig(std::string name);
    static void DeleteGlobalConfigs();
    // Sets the store's fast-failure switch and disarms the log's, whatever the argument.
    static void SetFastFailure(bool on);
    // [text] key of the strings table (or of the old one); empty when missing.
    static std::string GetString(std::string key);

    static ConfigFile* _globalCfg;
    static ConfigFile* _stringsCfg;
    static ConfigFile* _oldStringsCfg;
    static bool _fastFailure;

    // --- The font registry. It refers to fonts without owning them one by one: removing
    // a name deletes nothing, DestroyRegisteredFonts deletes them all.
    // Registers (or replaces) the font under the name.
    static void RegisterFont(Font* font, std::string name);
    static Font* GetRegisteredFont(std::string name);
    static void RemoveRegisteredFont(std::string name);
    // Deletes every registered font once, even one registered under several names, then
    // the registry; the next use starts an empty one.
    static void DestroyRegisteredFonts();
    // Deletes the font unless it is registered under some name (then false, and the font
    // stays usable). Owners of fonts that may be registered release them through this.
    static bool SafeFontDelete(Font* font);

    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

protected:
    std::string _typeName = "Config File";
    int32_t _numErrors = 0;
    std::string _fileName;
    ValueTable _values;
    bool _dirty = false;
    bool _yieldWhileLoading = false;
    bool _fastFailureAtLoad = false;
    int32_t _encoding = 0;
    std::map<std::string, Sound*> _sounds;
    std::vector<Sound*> _soundList;
    bool _plainOnly = false;
    ConfigFile* _parent = nullptr;
    bool _allowFlushes = true;

private:
    struct Expansion;

    // The registry of fonts: created on first use, and used under its lock (a layout loaded
    // on a loading thread registers fonts).
    static Mutex _registeredFontsLock;
    static FontMap* _registeredFonts TYVO_GUARDED_BY(_registeredFontsLock);

    void Load(bool requireEncrypted, bool quiet);
    // Keeps one sound of the [sounds] section under its name (and for deletion).
    void PrepareSound(const std::string& name, Sound* sound, bool yieldWhileLoading);
    MultiType FindAt(const std::string& section, const std::string& key, Expansion& ex);
    MultiType ValueAt(const std::string& section, const std::string& key, std::string defaultValue,
                      Expansion& ex, bool* wasFound = nullptr);
    MultiType DefinedValueAt(const std::string& name, Expansion& ex);
    // Reports an outermost lookup to the observer, if there is one.
    void ReportLookup(const std::string& section, const std::string& key, bool found, bool required = false);
    // The information line of a missing required key, once per file, section and key.
    void ReportMissing(const std::string& section, const std::string& key);
    void Expand(std::string& text, Expansion& ex);
    bool MayDescend(Expansion& ex);
    bool MaySubstitute(Expansion& ex, size_t newLength, size_t limit);
    void StopExpansion(Expansion& ex);
    void NotA(const std::string& section, const std::string& key, const char* type);
    // One information line naming the file, section, key and value, and what is wrong; once
    // per file, section, key, value and part (a field of a packed value has its own faults).
    void ReportValue(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& fault, const std::string& part = std::string());
    // The checked number in text (a whole value or one field of it): its value when it is a
    // number in [low, high], else the fault logged and the value held to the range.
    double CheckedNumber(const std::string& section, const std::string& key, const std::string& value,
                         const std::string& text, const std::string& part, double low, double high);
    // A checked "a,b" pair; what names the kind of pair in the log line, form its layout.
    FrPoint CheckedPair(const std::string& section, const std::string& key, FrPoint defaultValue, int low, int high,
                        const char* what, const char* form);
    static void DecryptInPlace(std::string& line, int lineNumber);

    // The file (or its scrambled copy) at path is there but cannot be read: it is said
    // once per run, and this object never writes over it.
    void KeepUnreadable(const std::string& path);
    // One information line naming the file and damage that reading passes over, once per
    // file and kind of damage.
    void ReportDamage(const char* kind, const std::string& damage);
    bool _keepFileOnDisk = false;
};
