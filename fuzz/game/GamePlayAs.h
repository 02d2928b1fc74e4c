#pragma once

#include "shell/ConfigFilePlayAsDialog.h"
#include "shell/PlayAsDialog.h"

#include <string>

namespace gamefuzz {

// The game's play-as dialog: it hears of a player deleted from its list.
class GamePlayAs : public PlayAsDialog {
public:
    using PlayAsDialog::PlayAsDialog;
    void ScriptDeletedPlayer(std::string name) override;
};

}  // namespace gamefuzz
