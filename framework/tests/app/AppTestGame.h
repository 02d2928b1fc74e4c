// A test game for the application tests: a Framework that records its hooks, runs a given
// number of frames and quits with a given code; and the fonts fixture "cfg/fonts.cfg".
#pragma once

#include "app/Framework.h"
#include "stage/AnimationManager.h"
#include "support/TestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace apptest {

inline const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char kMono[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Framework fonts at 18/11/14 points; registered fonts Title (30, bold), Body (defaults)
// and Broken (no font file).
inline void WriteFontsConfig() {
    const std::string sans = kSans;
    tyvo::test::WriteFile("cfg/fonts.cfg", "[font]\nname=" + sans + "\nsize=18\nsmallsize=11\ndialogsize=14\n"
                                           "[registeredfonts]\na=Title\nb=Body\nc=Broken\n"
                                           "[Title]\nfont=" + sans + "\nfontsize=30\nfontstyle=1\n"
                                           "[Body]\nfont=" + sans + "\n"
                                           "[Broken]\nfontsize=12\n");
}

class TestGame : public Framework {
public:
    bool OnInit(int argc, char** argv) override {
        const bool ok = Framework::OnInit(argc, argv);
        hooks.push_back(ok ? "init" : "init failed");
        return ok;
    }
    AnimationManager* CreateAnimationManager(bool fullScreen) override {
        hooks.push_back("manager");
        return noScreen ? nullptr : Framework::CreateAnimationManager(fullScreen);
    }
    void CreateFonts() override {
        hooks.push_back("fonts");
        Framework::CreateFonts();
    }
    void SetDialogAttributes() override { hooks.push_back("dialog"); }
    void CreateNewWebUpdater(int mode, std::string, std::string) override {
        hooks.push_back("updater " + std::to_string(mode));
    }
    int GetNumAudioChannels() override { return channels; }
    void DoIt() override {
        ++passes;
        if (onFrame) onFrame(passes);
        Framework::DoIt();
        if (passes == quitAfter) Application::Quit(quitCode);
    }
    void OnExit() override {
        hooks.push_back("exit");
        Framework::OnExit();
    }

    std::vector<std::string> hooks;
    std::function<void(int)> onFrame;
    int passes = 0;
    int quitAfter = 3;
    int quitCode = 7;
    int channels = 10;
    bool noScreen = false;
};

inline std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& e : v) s += (s.empty() ? "" : ",") + e;
    return s;
}

}  // namespace apptest
