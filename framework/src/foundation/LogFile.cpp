#include "foundation/LogFile.h"

#include <SDL.h>

#include <cstdio>

LogFile::LogFile(std::string path) : File(std::move(path)) {
    OpenW();
    Close();
    OpenA();
}

LogFile::~LogFile() { Close(); }

void LogFile::WriteTime() {
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%10d: ", static_cast<int>(SDL_GetTicks()));
    Write(std::string(stamp), -1);
}

void LogFile::OutLine(std::string text) {
    WriteTime();
    Write(std::move(text), -1);
    Write(std::string("\n"), -1);
}

void LogFile::ErrLine(int code, std::string text) {
    if (code == -2)
        Write(std::string("***CATCH-ERROR******CATCH-ERROR******CATCH-ERROR******CATCH-ERROR******CATCH-ERROR***\n"), -1);
    Write(std::string("***ERROR******\n"), -1);
    Write(std::string("***ERROR***"), -1);
    WriteTime();
    Write(std::move(text), -1);
    Write(std::string("\n"), -1);
    Write(std::string("***ERROR******\n"), -1);
    Flush();
}
