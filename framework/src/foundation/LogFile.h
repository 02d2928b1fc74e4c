// The debug log's file: timestamped lines and flushed error blocks.
#pragma once

#include "foundation/File.h"

class LogFile : public File {
public:
    // Truncates (or creates) the file and leaves it open for appending.
    explicit LogFile(std::string path);
    ~LogFile() override;
    // The tick count as "%10d: ".
    void WriteTime();
    void OutLine(std::string text);
    // An error block (code -2 adds the catch banner), then a flush so it survives a crash.
    void ErrLine(int code, std::string text);
};
