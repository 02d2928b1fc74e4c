// The mixer's audio device: opened once at start-up, closed at exit.
#pragma once

class Audio {
public:
    // Closes any open device, then opens it; true on success.
    static bool Open(int chunkSize, int frequency, unsigned short format, int channels);
    // Closes the device as many times as it was opened.
    static void Close();
    // The open device's values; 0 while it is closed.
    static int GetFrequency();
    static unsigned short GetFormat();
    static int GetChannels();
};
