// A configuration file whose table the tests and the fuzz target can see whole: the table
// is open to subclasses, as the library's schema classes use it.
#pragma once

#include "foundation/ConfigFile.h"

#include <map>
#include <string>

class ConfigView : public ConfigFile {
public:
    using ConfigFile::ConfigFile;
    std::map<std::string, std::string> Table() const {
        std::map<std::string, std::string> t;
        for (const auto& e : _values) t[e.first] = e.second.Text();
        return t;
    }
    bool Dirty() const { return _dirty; }
    int Encoding() const { return _encoding; }
};
