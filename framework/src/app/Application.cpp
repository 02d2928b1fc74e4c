#include "app/Application.h"

#include "app/LoadingThread.h"
#include "foundation/CallOut.h"
#include "foundation/Platform.h"

#include <unistd.h>

#include <vector>

namespace {

std::string WorkingFolder() {
    std::vector<char> here(4096);
    return getcwd(here.data(), here.size()) != nullptr ? std::string(here.data()) : std::string();
}

}  // namespace

Application* Application::theApplication = nullptr;
bool Application::quit = false;
int Application::quitCode = 0;
uint32_t Application::idleTime = 0;
void* Application::_ime = nullptr;
bool Application::allowDropShadows = false;
bool Application::allowDialogDropShadows = false;

Application::Application() : MessageHandler(nullptr) {
    quit = false;
    quitCode = 0;
    if (theApplication != nullptr) {
        quit = true;
        quitCode = -2;
    }
    theApplication = this;
    // A game reads its data ("cfg/" and what it names) relative to the working folder, from
    // the first member of the application object on. Started from elsewhere, it works in
    // its executable's folder when that holds the data; otherwise Framework::OnInit says so.
    const std::string before = WorkingFolder();
    if (UseFolderHolding("cfg") && WorkingFolder() != before)
        DebugVar2(DEBUG_INFO, "No cfg/ in the working folder %s: working in %s", before.c_str(),
                  WorkingFolder().c_str());
    seed = SDL_GetTicks();
    if (SDL_Init(0xFFFF) == -1) {
        if (Verbose()) DebugVar2(DEBUG_ERROR, "Failed to Init SDL: %s", SDL_GetError());
        quit = true;
        quitCode = -1;
    }
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(500, 60);
}

Application::~Application() {
    if (theApplication == this) theApplication = nullptr;
}

int Application::Execute(int argc, char** argv) {
    if (theApplication == nullptr) return -3;
    // Each step below is the game's own, and a game may end its application in any of
    // them: the loop then touches it no more, and ends.
    bool initialized = false;
    if (!CallOut([&] { initialized = theApplication->OnInit(argc, argv); }, theApplication)) {
        LoadingThread::FinishAll();
        return initialized ? quitCode : -4;
    }
    if (!initialized) {
        LoadingThread::FinishAll();
        if (theApplication != nullptr) CallOutLast([] { theApplication->OnExit(); });
        return -4;
    }
    SDL_Event event;
    SDL_Event motion;
    while (!quit) {
        int events = 0;
        bool motionPending = false;
        while (SDL_PollEvent(&event) == 1) {
            ++events;
            if (event.type == SDL_QUIT) {
                quit = true;
                break;
            }
            if (event.type == SDL_MOUSEMOTION) {
                // Only the newest position of a pass matters; it goes out after the rest.
                motion = event;
                motionPending = true;
            } else if (theApplication != nullptr &&
                       !CallOut([&] { theApplication->OnEvent(&event); }, theApplication)) {
                break;
            }
            idleTime = 0;
        }
        // The registered object may have been withdrawn by a handler: nothing left to run.
        if (theApplication == nullptr) quit = true;
        if (quit) break;
        if (events == 0) {
            // The game may delete the application in its idle step.
            if (!CallOut([] { OnIdle(); }, theApplication)) break;
        } else if (motionPending && !CallOut([&] { theApplication->OnEvent(&motion); }, theApplication))
            break;
        if (theApplication != nullptr && !CallOut([] { theApplication->DoIt(); }, theApplication)) break;
    }
    // The loading threads run the game's own hooks: every one has ended before the game
    // hears of the end (OnExit) and gets its objects back to delete.
    LoadingThread::FinishAll();
    if (theApplication != nullptr) CallOutLast([] { theApplication->OnExit(); });
    return quitCode;
}

void Application::Quit(int code) {
    quit = true;
    quitCode = code;
}

Application* Application::GetApplication() { return theApplication; }

void Application::SetApplication(Application* app) {
    if (theApplication != nullptr) {
        quit = true;
        quitCode = -2;
    }
    theApplication = app;
}

void Application::OnIdle() {
    uint32_t t = SDL_GetTicks();
    unsigned int idle = 0;
    if (idleTime == 0)
        idleTime = t != 0 ? t : 1;  // 0 means "not idling": a stretch starting at tick 0 starts at 1
    else
        idle = t - idleTime;
    if (theApplication != nullptr) CallOutLast([idle] { theApplication->OnIdle(idle); });
}

void Application::AllowDropShadows(bool on) { allowDropShadows = on; }

void Application::AllowDialogDropShadows(bool on) { allowDialogDropShadows = on; }

bool Application::DropShadowsAllowed() { return allowDropShadows; }

bool Application::DialogDropShadowsAllowed() { return allowDropShadows && allowDialogDropShadows; }

void* Application::GetIme() { return _ime; }

bool Application::OnInit(int, char**) {
    DebugInit();
    return true;
}

void Application::OnEvent(SDL_Event*) {}

void Application::OnIdle(unsigned int) {}

void Application::OnExit() {
    if (quitCode == 0)
        DebugOut("Exiting with code ", 0);
    else if (Verbose())
        DebugVar2(DEBUG_ERROR, "Exiting (Possibly Abnormally) with code %d", quitCode);
}

void Application::DoIt() {}

unsigned int Application::GetSeed() { return seed; }
