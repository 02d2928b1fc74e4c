/*
 * Runs one exchange function on a thread of its own and keeps its answer for the owner. The
 * constructor stores the request and starts the thread, OnExecute calls the exchange and stores
 * the answer, and the getters read it under the same lock.
 */
#include "app/WebUpdater.h"

#include "app/Framework.h"
#include "foundation/CallOut.h"

#include <utility>

WebUpdater::WebUpdater(Framework* app, int mode, std::string first, std::string second)
    : WebUpdater(app, mode, std::move(first), std::move(second), Exchange()) {}

// An empty function is replaced by NoExchange, because calling an empty std::function throws.
WebUpdater::WebUpdater(Framework* app, int mode, std::string first, std::string second, Exchange exchange)
    : Thread(app),
      _mode(mode),
      _first(std::move(first)),
      _second(std::move(second)),
      _exchange(exchange ? std::move(exchange) : Exchange(&WebUpdater::NoExchange)) {
    SetName("WebUpdater");
    // Last step: the body may run at once and reads the mode, strings and exchange set above.
    Start();
}

WebUpdater::~WebUpdater() {
    // Joined here, while the body may still use this object's members.
    WaitForThread();
}

const char* const WebUpdater::kNoExchangeError = "no network exchange: the library sends nothing";

int WebUpdater::OnExecute() {
    // The exchange may be the game's own; it runs here, on the updater's thread.
    Answer answer = CallOutStep([&] { return _exchange(_mode, _first, _second); },
                                {"the updater's exchange deleted its WebUpdater",
                                 "delete the updater once IsConnected() is false, after its thread ended"},
                                this);
    {
        // Taken after the exchange has returned, so a slow exchange does not block the getters.
        std::lock_guard<std::mutex> lock(_answerLock);
        _answer = std::move(answer);
    }
    return 1;
}

std::string WebUpdater::GetUpdaterResponse() {
    std::lock_guard<std::mutex> lock(_answerLock);
    return _answer.response;
}

bool WebUpdater::IsConnected() {
    std::lock_guard<std::mutex> lock(_answerLock);
    return _answer.connected;
}

std::string WebUpdater::GetConnectionError() {
    std::lock_guard<std::mutex> lock(_answerLock);
    return _answer.error;
}

WebUpdater::Answer WebUpdater::NoExchange(int, const std::string&, const std::string&) {
    return Answer{false, std::string(), kNoExchangeError};
}
