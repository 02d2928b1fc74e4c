// A text file read whole and handed out line by line, or written line by line with CR LF.
// The text is never converted: the encoding code only decides whether a UTF-8 byte-order
// mark is skipped on reading and written before the first line.
#pragma once

#include "foundation/Debug.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum TextFileEncoding : int {
    TEXT_FILE_BYTES = 1,  // 8-bit text, nothing added
    TEXT_FILE_UTF8 = 4,   // UTF-8 with a byte-order mark
};

class TextFileUnicode : public Debug {
public:
    explicit TextFileUnicode(std::string name);
    ~TextFileUnicode() override;

    // Reads the whole file; with quiet no failure is logged.
    virtual bool OpenIn(bool quiet);
    // Creates or truncates the file. When it cannot be created nothing is opened, and
    // later WriteLine calls write nothing.
    virtual bool OpenOut(int encoding);
    // The next line without its line break. CR LF, LF CR, LF LF and CR CR each count as one
    // break; a NUL byte ends the line early.
    virtual bool GetLine(std::string& line);
    // Writes the line and CR LF. The byte-order mark goes before the first line with
    // encoding 4, and also with encoding 1 when that line itself begins with the mark's
    // bytes, which reading would otherwise drop.
    virtual bool WriteLine(std::string line);
    virtual bool Close();
    virtual int Unicode();

    // Like OpenOut, but the lines go to a new file beside the target, which replaces the
    // target in one rename at Close, and only when every byte reached the disk. Until
    // then the old file stays whole, whatever happens to the process. When the target
    // already holds exactly the new bytes, the copy is dropped and the target left alone.
    // The copy is locked (flock) while it exists; copies of the same target that no write
    // holds locked any more (their process died before the rename) are removed first.
    bool OpenOutReplacing(int encoding);
    // Removes from the folder the new copies that replacing writes of configuration files
    // (".cfg", ".cfge", and the players' ".plr", ".plre") left behind when the process died before their rename. A copy still
    // locked is another write in progress, and is kept. Returns how many were removed.
    static int RemoveLeftoverCopies(const std::string& folder);
    // True when a write, the final flush or the replacing rename failed since the last
    // OpenOut/OpenOutReplacing, or the file could not be created.
    bool WriteFailed() const { return _writeFailed; }

    TextFileUnicode(const TextFileUnicode&) = delete;
    TextFileUnicode& operator=(const TextFileUnicode&) = delete;

private:
    // Takes the encoding and checks that nothing is open (logging when something is).
    bool MayOpenOut(int encoding);
    void StartWriting(FILE* fp);
    bool Put(const char* data, size_t length);
    void ReleaseLock();

    std::string _name;
    FILE* _fp = nullptr;
    int32_t _unicode = TEXT_FILE_BYTES;
    int32_t _mode = 0;  // 0 closed, 1 reading, 2 writing
    std::vector<char> _buffer;
    int32_t _pos = 0;
    int32_t _size = 0;
    int32_t _bytesWritten = 0;
    std::string _tempName;  // set while writing through OpenOutReplacing
    int _lockFd = -1;       // holds the lock on _tempName's file while it exists
    bool _writeFailed = false;
};
