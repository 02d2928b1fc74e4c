#include "dialogs/ControlLine.h"

#include "dialogs/CastMemberDialog.h"
#include "foundation/ConfigFile.h"

#include <algorithm>

ControlLine::ControlLine() : Control(CONTROL_LINE) {}

bool ControlLine::Load(ConfigFile* cfg, const std::string& section) {
    Control::Load(cfg, section);
    const FrPoint upperLeft = cfg->ValueAsPosition(section, "upperleft", FrPoint(0, 0));
    const FrPoint lowerRight = cfg->ValueAsPosition(section, "lowerright", FrPoint(0, 0));
    _valid = lowerRight.x >= upperLeft.x && lowerRight.y >= upperLeft.y;
    if (_valid) {
        // Corners at the two ends of the screen's coordinates span one pixel more than a
        // 16-bit size holds: such a line is as long as the largest size.
        auto span = [](int from, int to) { return std::min(to - from + 1, ConfigFile::kMaxSize); };
        rect = Rectangle(upperLeft.x, upperLeft.y, span(upperLeft.x, lowerRight.x), span(upperLeft.y, lowerRight.y));
    } else {
        Report(DEBUG_INFO, "\"lowerright\" lies left of or above \"upperleft\"; the line is not added");
        rect = Rectangle(0, 0, 0, 0);
    }
    col = cfg->ValueAsColor(section, "col", col);
    return _valid;
}

void ControlLine::AddTo(CastMemberDialog* dialog) {
    if (dialog == nullptr || !_valid) return;
    (void)Added(dialog->AddLine(rect.x, rect.y, rect.w, rect.h, col, 1));
}

int ControlLine::GetH() { return rect.h; }

int ControlLine::GetW() { return rect.w; }
