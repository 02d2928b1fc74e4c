// The scrambled copies of pictures written away from the loading threads while an image
// store lives.
#include "SheetFixtures.h"

#include "media/Canvas.h"
#include "media/ImageResource.h"
#include "media/ImageResources.h"
#include "media/ScrambledCopyWriter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace tyvo::test;

namespace {

// The names in folder that end in ".tmp": copies begun and never finished.
std::vector<std::string> LeftOverTemporaries(const std::string& folder) {
    std::vector<std::string> left;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) left.push_back(name);
        }
        closedir(d);
    }
    return left;
}

std::string Sprite(int i) { return "img/s" + std::to_string(i) + ".png"; }

// A forked child's end: its wait status once it exits, or -1 when it ran past the time
// given (it is then killed, so that a hang fails the test instead of hanging it).
int WaitForChild(pid_t child, int milliseconds) {
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; (ended = waitpid(child, &status, WNOHANG)) == 0 && waited < milliseconds; waited += 5)
        usleep(5000);
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    return ended == child ? status : -1;
}

// A child process's first steps: a hang ends it with a signal, which the parent reports
// (the runner may have left SIGALRM ignored).
void EndChildOnHang() {
    signal(SIGALRM, SIG_DFL);
    alarm(20);
}

}  // namespace

// Two loading threads and the main thread load sprites at once, through the store and
// around it; every copy is written whole by the time the store is gone, and a picture
// loaded again meanwhile shows the same pixels whether it found its copy yet or not.
TEST(ScrambledCopyWriterThreaded, CopiesOfPicturesLoadedOnSeveralThreadsAreAllWrittenWhole) {
    ASSERT_NE(OpenScreen(32), nullptr);
    const int kSprites = 90;
    std::string index = "[images]\r\n";
    for (int i = 0; i < kSprites; ++i) {
        WriteSheet(Sprite(i), 1 + i % 3, 1, 5 + i % 7, 4 + i % 5, i % 2 == 0);
        index += "s" + std::to_string(i) + "=" + Sprite(i) + "," + std::to_string(1 + i % 3) + ",1,perpixel\r\n";
    }
    WriteFile("cfg/images.cfg", index);
    {
        ImageResources store("cfg/images.cfg", "images", true);
        auto loader = [](int first) {
            for (int i = first; i < kSprites; i += 3) {
                std::unique_ptr<Canvas> again(new Canvas(Sprite(i), PerPixelFormat));
                ASSERT_TRUE(again->IsValid()) << i;
            }
        };
        std::thread one(loader, 1), two(loader, 2);
        for (int i = 0; i < kSprites; ++i) {
            ImageResource* sheet = ImageResources::Get("s" + std::to_string(i));
            ASSERT_FALSE(ImageResources::IsPlaceholder(sheet)) << i;
            // The same file again, from its copy or from the plain file: the same pixels.
            std::unique_ptr<Canvas> again(new Canvas(Sprite(i), PerPixelFormat));
            ASSERT_EQ(again->GetW(), sheet->GetW());
            ASSERT_EQ(RawPixel(again->GetSurface(), again->GetW() - 1, again->GetH() - 1),
                      RawPixel(sheet->GetSurface(), sheet->GetW() - 1, sheet->GetH() - 1));
        }
        one.join();
        two.join();
    }
    for (int i = 0; i < kSprites; ++i) EXPECT_EQ(ReadFile(Sprite(i) + "e"), Scramble(ReadFile(Sprite(i)))) << i;
    EXPECT_TRUE(LeftOverTemporaries("img").empty());
    SDL_Quit();
}

// A writer on its own, as a store holds it: Drain returns once every queued copy is on
// disk, a copy that cannot be written (its folder is gone) is only logged, and without any
// writer a copy is written before Write returns.
TEST(ScrambledCopyWriterThreaded, DrainWaitsForEveryQueuedCopy) {
    const std::string plain = MakePng(9, 9, 0xFF336699u, false);
    const Uint8* bytes = reinterpret_cast<const Uint8*>(plain.data());
    WriteFile("img/keep", "");
    {
        ScrambledCopyWriter writer;
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 40; ++i) ScrambledCopyWriter::Write(Sprite(i), bytes, plain.size());
            ScrambledCopyWriter::Write("gone/pic.png", bytes, plain.size());
            writer.Drain();
            for (int i = 0; i < 40; ++i) ASSERT_EQ(ReadFile(Sprite(i) + "e"), Scramble(plain)) << round << " " << i;
            for (int i = 0; i < 40; ++i) std::remove((Sprite(i) + "e").c_str());
        }
    }
    ScrambledCopyWriter::Write("img/alone.png", bytes, plain.size());
    EXPECT_EQ(ReadFile("img/alone.pnge"), Scramble(plain));
    EXPECT_TRUE(LeftOverTemporaries("img").empty());
}

// A game forks (a crash reporter, a helper) while its store's writer has copies queued:
// the child has no writer thread, so it writes its own copies at once, and it ends its
// store without waiting for a thread that is not there and without leaking the queue.
TEST(ScrambledCopyWriter, ForkedChildWritesItsOwnCopiesAndEndsItsStore) {
    ASSERT_NE(OpenScreen(32), nullptr);
    std::string index = "[images]\r\n";
    for (int i = 0; i < 60; ++i) {
        WriteSheet(Sprite(i), 1, 1, 6, 6, true);
        index += "s" + std::to_string(i) + "=" + Sprite(i) + ",1,1,perpixel\r\n";
    }
    WriteSheet("img/child.png", 1, 1, 6, 6, true);
    WriteFile("cfg/images.cfg", index);
    auto store = std::make_unique<ImageResources>("cfg/images.cfg", "images", true);
    for (int i = 0; i < 60; ++i) ImageResources::Get("s" + std::to_string(i));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        EndChildOnHang();
        int code = 0;
        {
            Canvas picture("img/child.png", PerPixelFormat);
            if (!picture.IsValid()) code = 2;
            else if (ReadFile("img/child.pnge") != Scramble(ReadFile("img/child.png"))) code = 3;
        }
        store.reset();
        SDL_Quit();
        std::exit(code);  // leak checks run at exit
    }
    const int status = WaitForChild(child, 60000);
    ASSERT_NE(status, -1) << "the forked child hung";
    EXPECT_TRUE(WIFEXITED(status)) << "child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    store.reset();
    for (int i = 0; i < 60; ++i) EXPECT_EQ(ReadFile(Sprite(i) + "e"), Scramble(ReadFile(Sprite(i)))) << i;
    EXPECT_TRUE(LeftOverTemporaries("img").empty());
    SDL_Quit();
}

// A game forks at once after its first picture loaded: the writer's thread has only just
// been made, and its start-up in the C and C++ runtimes takes the heap's own locks. The
// fork waits for the thread to be up, so the child never inherits a heap lock held by a
// thread it does not have, and goes on allocating freely.
TEST(ScrambledCopyWriter, AForkJustAfterTheWritersThreadWasMadeLeavesTheChildAWorkingHeap) {
    const std::string plain = MakePng(4, 4, 0xFF336699u, false);
    const Uint8* bytes = reinterpret_cast<const Uint8*>(plain.data());
    WriteFile("img/keep", "");
    for (int round = 0; round < 40; ++round) {
        ScrambledCopyWriter writer;
        ScrambledCopyWriter::Write(Sprite(round), bytes, plain.size());  // the thread is made here
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            EndChildOnHang();
            // Blocks of every size class the heap has, kept and given back, so that a lock
            // left held in any of them is met.
            std::vector<std::unique_ptr<char[]>> kept;
            for (int pass = 0; pass < 4; ++pass) {
                for (size_t size = 1; size <= (size_t{1} << 18); size += size / 4 + 1) kept.emplace_back(new char[size]);
                kept.clear();
            }
            _exit(0);
        }
        const int status = WaitForChild(child, 30000);
        ASSERT_NE(status, -1) << "the child forked in round " << round << " hung";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "round " << round << ": child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
}
