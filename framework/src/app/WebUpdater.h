// One request to the game's outside services, carried on a thread of its own so the main
// loop keeps running: the start-up check for news and updates, a tell-a-friend message or
// a statistics query. The thread starts with the object; the owner polls IsRunning() and
// reads GetUpdaterResponse() once it turned false.
//
// The library itself transmits nothing: its exchange answers every request at once with
// an empty response and reports that it did not connect, so a network game shows its
// connection-problem dialog. A game or a test that needs another answer hands its own
// exchange to the constructor (a game through its CreateNewWebUpdater). It is a function
// given up front rather than a virtual operation because the thread starts inside the
// constructor, before a subclass's overrides would be in place.
#pragma once

#include "foundation/Thread.h"

#include <functional>
#include <mutex>
#include <string>

class Framework;

// What a request is; the two strings mean what the mode says.
enum WebUpdaterMode {
    WEB_UPDATER_STARTUP_CHECK = 0,  // both strings empty
    WEB_UPDATER_TELL_A_FRIEND = 1,  // sender and recipient addresses, URL-encoded
    WEB_UPDATER_STATISTICS = 3,     // the query text; the second string empty
};

class WebUpdater : public Thread {
public:
    // What one exchange brought back: whether it reached the services, the response, and
    // a text saying what went wrong when it did not.
    struct Answer {
        bool connected = false;
        std::string response;
        std::string error;
    };
    // Runs on the updater's thread: the answer to one request.
    using Exchange = std::function<Answer(int mode, const std::string& first, const std::string& second)>;

    // Starts the request at once, answered by the library's exchange (nothing sent,
    // nothing received).
    WebUpdater(Framework* app, int mode, std::string first, std::string second);
    // The same with another exchange; an empty function counts as the library's.
    WebUpdater(Framework* app, int mode, std::string first, std::string second, Exchange exchange);
    // Waits for the thread: an exchange still under way blocks until it returns.
    ~WebUpdater() override;

    // The thread's body: one exchange, its response kept; returns 1.
    int OnExecute() override;
    // A copy of the response: empty until the exchange has returned, and empty from the
    // library's own exchange.
    virtual std::string GetUpdaterResponse();
    // Whether the exchange reached the services: false until it has returned.
    virtual bool IsConnected();
    // Why the exchange did not connect, as the exchange put it; empty until it has
    // returned.
    virtual std::string GetConnectionError();

    int GetMode() const { return _mode; }
    const std::string& GetFirst() const { return _first; }
    const std::string& GetSecond() const { return _second; }

    // The library's exchange: transmits nothing, answers with an empty text and reports
    // no connection, with kNoExchangeError as the reason.
    static Answer NoExchange(int mode, const std::string& first, const std::string& second);
    static const char* const kNoExchangeError;

    WebUpdater(const WebUpdater&) = delete;
    WebUpdater& operator=(const WebUpdater&) = delete;

private:
    const int _mode;
    const std::string _first;
    const std::string _second;
    const Exchange _exchange;
    // Written by the thread, read by the owner; the lock makes an early read safe too.
    std::mutex _answerLock;
    Answer _answer;
};
