#include "shell/ConfigFileMenu.h"

#include "app/Framework.h"

#include "media/Font.h"
#include "media/Image.h"

#include <climits>
#include <mutex>

namespace {

// The menu configuration may be read on the loading thread while the main thread
// formats numbers: a copy of a string being reassigned would read freed memory.
struct NumSeparator {
    std::mutex mutex;
    std::string value = ",";
};

NumSeparator& numSeparator() {
    static NumSeparator* separator = new NumSeparator;
    return *separator;
}

const char kRequired[] = "NoDefault";

// Sprite priorities, loop counts and player ratings: wide, but far from the int limits.
const int kMaxPriority = 1000000;
const int kMaxCount = 1000000;
const int kMaxRating = 1000000;
// Alignment and placement codes.
const int kMaxCode = 9;

template <typename T>
void DeleteRecords(std::vector<T*>& records) {
    while (!records.empty()) {
        T* record = records.front();
        delete record->img;
        records.erase(records.begin());
        delete record;
    }
}

void DeleteButton(MenuScreenButton*& button) {
    if (button == nullptr) return;
    delete button->img;
    delete button;
    button = nullptr;
}

}  // namespace

std::string ConfigFileMenu::GetNumSeparator() {
    NumSeparator& s = numSeparator();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.value;
}

void ConfigFileMenu::SetNumSeparator(const std::string& separator) {
    NumSeparator& s = numSeparator();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.value = separator;
}

ConfigFileMenu::ConfigFileMenu(const std::string& name, ConfigFile* parent, bool yieldWhileLoading)
    : ConfigFile(name, parent, yieldWhileLoading, /*plainOnly=*/false, /*requireEncrypted=*/false, /*quiet=*/false) {
    _typeName = "ConfigFileMenu";

    // The theme chooses among the pictures and tunes the menu file lists. Without a theme
    // the menu's own default keys serve.
    if (parent == nullptr)
        DebugVar2(DEBUG_INFO, "ConfigFileMenu %s has no theme configuration: [theme] keys take their defaults",
                  name.c_str());
    auto themeKey = [parent](const char* key, const char* defaultKey) {
        return parent != nullptr ? parent->Value("theme", key, std::string(defaultKey)).Text()
                                 : std::string(defaultKey);
    };
    backgroundImage = SmartNewImage("background", "imgname", themeKey("background", "img"), COLOR_KEY, 1, 1);
    music = ReadText("background", themeKey("music", "music"), "");
    fadeTime = ReadRequiredInt("background", "fadetime", 0, kMaxTime);
    volumeSound = ReadText("background", "volumesound", kRequired);
    dropShadowDefault = ValueAsPosition("background", "dropshadowdefault", FrPoint(7, 7));

    welcomePos = ValueAsPosition("welcome", "pos", FrPoint(0, 0));
    welcomeWidth = ReadRequiredInt("welcome", "width", 0, kMaxSize);
    welcomeJustify = ReadRequiredInt("welcome", "justify", 0, kMaxCode);
    welcomeColor = ValueAsColor("welcome", "col", Color(0, 0, 0, 255));
    welcomeShadowColor = ValueAsColor("welcome", "shadowcol", Color(0, 0, 0, 255));
    welcomeShadow = ValueAsPosition("welcome", "shadow", FrPoint(0, 0));
    welcomeFont = GetFont("welcome");
    welcomePri = ReadRequiredInt("welcome", "pri", -kMaxPriority, kMaxPriority);
    welcomePlacement = ReadInt("welcome", "placement", 0, 0, kMaxCode);

    multilineSplit = ReadInt("multiline", "split", 0, 0, kMaxSize);
    multilineEnd = ReadText("multiline", "end", "");

    news = "";

    // A menu without news names no news font; its other news keys are then not asked
    // for, so their absence is never reported.
    newsFont = GetFont("news");
    if (newsFont != nullptr) {
        newsPos = ValueAsPosition("news", "pos", FrPoint(0, 0));
        newsWidth = ReadRequiredInt("news", "width", 0, kMaxSize);
        newsJustify = ReadRequiredInt("news", "justify", 0, kMaxCode);
        newsColor = ValueAsColor("news", "col", Color(0, 0, 0, 255));
        newsShadowColor = ValueAsColor("news", "shadowcol", Color(0, 0, 0, 255));
        newsShadow = ValueAsPosition("news", "shadow", FrPoint(0, 0));
        newsPri = ReadRequiredInt("news", "pri", -kMaxPriority, kMaxPriority);
        newsLineLength = ReadRequiredInt("news", "linelength", 0, kMaxSize);
    }

    updateButton = ReadButton("update", /*required=*/false, /*pictureFirst=*/true);
    updateAvailableText = ReadText("update", "updateavailable", "Update Available!");
    newerVersionText = ReadText("update", "newerversion", "A newer version of the game is available.");
    newerVersionRequiredText =
        ReadText("update", "newerversionrequired", "The latest version of the game is required.");
    downloadNowText = ReadText("update", "downloadnow", "Would you like to download it now?");
    newsTitleText = ReadText("update", "news", "Special News!");
    clickYesText = ReadText("update", "clickyes", "Click Yes to check it out now!");

    playerButton = ReadButton("playerbutton", true, true);
    optionsButton = ReadButton("optionsbutton", true, true);
    rulesButton = ReadButton("rulesbutton", true, true);
    quitButton = ReadButton("quitbutton", true, true);

    // A count beyond the table is cut to it, and none or fewer stays as read.
    numStartButtons = ReadRequiredInt("background", "numstartbuttons", INT_MIN, INT_MAX);
    if (numStartButtons > kMaxStartButtons) numStartButtons = kMaxStartButtons;
    for (int i = 1; i <= numStartButtons; ++i)
        startButtons.push_back(ReadButton("startbutton" + std::to_string(i), false, false));

    numAnims = ReadRequiredInt("animations", "num", INT_MIN, INT_MAX);
    // A mistyped count must not stall the game reading (and then showing) millions of
    // animations that the file does not describe.
    int animsToRead = numAnims;
    if (animsToRead > kMaxAnims) {
        DebugVar2(DEBUG_INFO, "ConfigFileMenu %s: [animations] num=%d, only the first %d are read", name.c_str(),
                  numAnims, kMaxAnims);
        animsToRead = kMaxAnims;
    }
    for (int i = 1; i <= animsToRead; ++i) anims.push_back(ReadAnim(i));

    promo = ReadText("promolink", "url", "0");
    SetNumSeparator(ReadText("unicode", "numseparator", ","));
    ReadRatingTitles();
}

ConfigFileMenu::~ConfigFileMenu() {
    DeleteRecords(anims);
    DeleteRecords(startButtons);
    delete backgroundImage;
    backgroundImage = nullptr;
    DeleteButton(updateButton);
    DeleteButton(playerButton);
    DeleteButton(optionsButton);
    DeleteButton(rulesButton);
    DeleteButton(quitButton);
    // Registered fonts belong to the registry and stay alive.
    ConfigFile::SafeFontDelete(welcomeFont);
    welcomeFont = nullptr;
    ConfigFile::SafeFontDelete(newsFont);
    newsFont = nullptr;
}

void ConfigFileMenu::SetNews(std::string text) { news = std::move(text); }

void ConfigFileMenu::SetPromo(std::string text) { promo = std::move(text); }

int ConfigFileMenu::ReadInt(const std::string& section, const std::string& key, int defaultValue, int low,
                            int high) {
    return ValueAsInt(section, key, defaultValue, low, high);
}

int ConfigFileMenu::ReadRequiredInt(const std::string& section, const std::string& key, int low, int high) {
    return ValueAsRequiredInt(section, key, low, high);
}

std::string ConfigFileMenu::ReadText(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) {
    return Value(section, key, defaultValue).Text();
}

bool ConfigFileMenu::ReadFlag(const std::string& section, const std::string& key, bool defaultValue) {
    return ValueAsNumber(section, key, defaultValue ? 1.0 : 0.0, INT_MIN, INT_MAX) != 0.0;
}

MenuScreenButton* ConfigFileMenu::ReadButton(const std::string& section, bool required, bool pictureFirst) {
    auto* button = new MenuScreenButton;
    // The picture is a strip of the button's four states side by side.
    auto readPicture = [&] {
        const bool perPixel = ReadFlag(section, "imgperpixel", false) ? PER_PIXEL : COLOR_KEY;
        button->img = SmartNewImage(section, "imgname", "img", perPixel, 4, 1);
    };
    if (pictureFirst) readPicture();
    button->pos = ValueAsPosition(section, "pos", FrPoint(0, 0));
    button->shadow = ValueAsPosition(section, "shadow", FrPoint(0, 0));
    button->pri = required ? ReadRequiredInt(section, "pri", -kMaxPriority, kMaxPriority)
                           : ReadInt(section, "pri", 1, -kMaxPriority, kMaxPriority);
    button->alpha = required ? ReadRequiredInt(section, "alpha", 0, kMaxAlpha) : ReadInt(section, "alpha", 255, 0, kMaxAlpha);
    if (!pictureFirst) readPicture();
    button->perPixelAccuracy = ReadFlag(section, "imgperpixelaccuracy", true);
    return button;
}

Anim* ConfigFileMenu::ReadAnim(int index) {
    const std::string section = "animations";
    const std::string prefix = "anim" + std::to_string(index);
    auto* anim = new Anim;
    anim->config = ReadText(section, prefix + "config", kRequired);
    // One frame or fewer shows the whole picture.
    anim->frames = ReadRequiredInt(section, prefix + "frames", INT_MIN, kMaxSize);
    anim->pos = ValueAsPosition(section, prefix + "pos", FrPoint(0, 0));
    anim->shadow = ValueAsPosition(section, prefix + "shadow", FrPoint(0, 0));
    anim->pri = ReadRequiredInt(section, prefix + "pri", -kMaxPriority, kMaxPriority);
    // Fewer than one loop runs for ever.
    anim->loops = ReadRequiredInt(section, prefix + "loops", -1, kMaxCount);
    anim->speed = ReadRequiredInt(section, prefix + "speed", 0, kMaxTime);
    anim->beginDelay = ReadRequiredInt(section, prefix + "begindelay", 0, kMaxTime);
    anim->loopDelay = ReadRequiredInt(section, prefix + "loopdelay", 0, kMaxTime);
    anim->transparency = ValueAsRequiredNumber(section, prefix + "transparency", INT_MIN, INT_MAX) != 0.0;
    anim->alpha = ReadRequiredInt(section, prefix + "alpha", 0, kMaxAlpha);
    // The frames lie side by side in one row of the picture.
    anim->img = SmartNewImage(section, prefix + "imgname", prefix + "img", COLOR_KEY, anim->frames, 1);
    return anim;
}

void ConfigFileMenu::ReadRatingTitles() {
    const std::string section = "ratingTitles";
    for (int i = 0; i < INT_MAX; ++i) {
        const std::string number = std::to_string(i);
        std::string title = ReadText(section, "title" + number, "");
        if (title.empty()) break;
        FrPoint range = ValueAsPair(section, "titlerange" + number, FrPoint(-1, -1), -kMaxRating, kMaxRating);
        if (range.x == -1 || range.y == -1) continue;
        ratingTitles.push_back(title);
        ratingTitleRanges.push_back(range);
    }
    // The application's title lists take every title read, added to what they hold.
    if (Framework* app = Framework::GetApp()) {
        app->playerTitles.insert(app->playerTitles.end(), ratingTitles.begin(), ratingTitles.end());
        app->playerTitleRanges.insert(app->playerTitleRanges.end(), ratingTitleRanges.begin(), ratingTitleRanges.end());
    }
}
