/*
 * Answers both kinds of update offer with false, leaving the path unread.
 */
#include "app/AutoUpdater.h"

bool AutoUpdater::HandleUpdate(std::string) { return false; }

bool AutoUpdater::HandleUpdateNew(std::string) { return false; }
