// A control: the configuration section that describes one widget of a dialog. Load reads
// the section into the control's fields; AddTo adds the matching DialogItem to a
// CastMemberDialog and remembers it. Twelve kinds derive from this class, chosen by the
// section's "type" word through CreateControlFromConfig.
//
// Every key is read with the field's current value as its default, so a key missing from
// a section keeps what the constructor (or an earlier Load) set.
//
// Ownership: a control owns the images and the font it loaded, never its item (the dialog
// does). The items show the control's images without owning them, so a control must
// outlive the display of its item.
#pragma once

#include "foundation/FrPoint.h"

#include <string>

class CastMemberDialog;
class ConfigFile;
class DialogItem;
class Image;

// The kinds of control, one per "type" word.
enum ControlKind {
    CONTROL_NONE = 0,
    CONTROL_ANIMATION = 1,
    CONTROL_BACKGROUND = 2,
    CONTROL_BUTTON = 3,
    CONTROL_CHECKBOX = 4,
    CONTROL_INPUT = 5,
    CONTROL_LABEL = 6,
    CONTROL_RADIO = 7,
    CONTROL_RADIOSET = 8,
    CONTROL_SLIDER = 9,
    CONTROL_TEXTBOX = 10,
    CONTROL_LINE = 11,
    CONTROL_LISTBOX = 12,
};

class Control {
public:
    Control();
    explicit Control(int kind);
    virtual ~Control();

    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // A new control of the kind named by [section] type, not yet loaded; null for a
    // missing type (the configuration reports the missing key) or an unknown word.
    static Control* CreateControlFromConfig(ConfigFile* cfg, const std::string& section);

    // Adds the control's item to the dialog. The base adds nothing.
    virtual void AddTo(CastMemberDialog* dialog);
    virtual int GetH();
    virtual int GetW();
    // Stores the item and hands it the common fields; null stores no item.
    virtual void SetItem(DialogItem* item);
    // Reads the common keys; true.
    virtual bool Load(ConfigFile* cfg, const std::string& section);
    // Moves the item (not pos); nothing without an item.
    virtual void Move(int x, int y);
    // The image of the file named by [section] key, replacing old; when none loads, old is
    // kept and returned.
    virtual Image* NewImage(ConfigFile* cfg, Image* old, const std::string& section, const std::string& key,
                            bool perpixel, int cols, int rows);

    // The ranges of the numbers a control section gives besides positions and sizes: item
    // ids, sub-ids and exit codes; counts (loops, characters, repeats); alignment codes.
    static constexpr int kMaxId = 1000000;
    static constexpr int kMaxCount = 1000000;
    static constexpr int kMaxJustify = 9;

    DialogItem* GetItem() { return item; }
    int GetKind() const { return kind; }
    // The section the control was last loaded from (empty before Load).
    const std::string& GetSection() const { return _section; }

    bool enabled = true;
    int id = 0;
    int pin = 0;
    bool nomargins = false;
    FrPoint pos = FrPoint(-1, -1);
    int visible = 1;
    int kind = CONTROL_NONE;
    std::string tooltip;
    bool combine = false;
    DialogItem* item = nullptr;  // not owned
    // The dialog deletes gone: a control showing it is left without an item.
    void ForgetItem(DialogItem* gone) {
        if (item == gone) item = nullptr;
    }

protected:
    // A whole number read as the library reads numbers (a double truncated toward zero),
    // within [low, high]: a value outside is logged once and keeps current.
    static int ReadInt(ConfigFile* cfg, const std::string& section, const std::string& key, int current, int low,
                       int high);
    // A flag: true when the number is not 0 (a word reads as 0).
    static bool ReadFlag(ConfigFile* cfg, const std::string& section, const std::string& key, bool current);
    // Keeps old when fresh is null or has no canvas (its file did not load); otherwise
    // deletes old and returns fresh.
    static Image* Replace(Image* old, Image* fresh);
    // One log line under the control's section name.
    void Report(int code, const std::string& text);
    // The item the dialog handed back, or a log line when it refused one.
    [[nodiscard]] bool Added(DialogItem* added);

    std::string _section;
};
