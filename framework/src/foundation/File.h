// A small file object: one path, one SDL stream, the open modes, whole-file load and
// save, and static helpers to test, delete and create paths.
#pragma once

#include <cstdio>
#include <string>

struct SDL_RWops;

class File {
public:
    // The path is kept to at most 1,998 characters; nothing is opened yet.
    explicit File(std::string path);
    virtual int Write(const char* data, int length);
    virtual ~File();
    // Reads the whole file into a new array the caller frees with delete[] (no terminating zero).
    virtual bool LoadData(char** data, int& size);
    virtual bool LoadData(std::string& text);
    // Replaces the file's whole content.
    virtual bool SaveData(const char* data, int length);
    // Saves the text followed by one zero byte.
    virtual bool SaveData(std::string text);
    virtual bool Open(std::string mode);
    virtual bool OpenR();
    virtual bool OpenW();
    virtual bool OpenA();
    virtual bool OpenRW();
    virtual bool OpenWA();
    // 1 when the whole block was read, else 0.
    virtual int Read(char* buffer, int length);
    // Writes the text's first `length` characters (all of them when length <= 0).
    virtual int Write(std::string text, int length);
    virtual int Seek(int offset, int whence);
    virtual int Tell();
    virtual void Close();
    // Everything written so far reaches the disk: a close and a reopen for appending.
    virtual bool Flush();

    enum State { kNeverOpened = 0, kClosed = 1, kOpen = 2, kFailed = 3 };
    int GetState() const { return _state; }
    const std::string& GetPath() const { return _path; }
    // The text after the path's last "." (set by Open); null when there is none.
    const char* GetExtension() const { return _extension; }

    // True when the path names something other than a folder and opens for reading.
    static bool Exists(std::string path);
    // The C library's remove(): 0 on success.
    static int Delete(const char* path);
    // Creates one folder (not its parents), private to its owner's group and others for writing.
    static bool CreateFolder(std::string path);
    static std::string GetAppDataFolder();
    static std::string GetAppName();

    File(const File&) = delete;
    File& operator=(const File&) = delete;

private:
    std::string _path;
    std::string _work;
    const char* _extension = nullptr;
    SDL_RWops* _stream = nullptr;
    // The C stream under _stream: its close tells whether the last buffered bytes were
    // written, which SDL's close does not.
    FILE* _file = nullptr;
    bool _closeFailed = false;
    int _state = kNeverOpened;
    bool _rawPath = false;
};
