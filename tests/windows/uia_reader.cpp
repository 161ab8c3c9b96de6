// Zembrot's window as a Windows screen reader reads it: its UI Automation tree, read from
// another process through the node calls of uiautomationcore, and checked against a table.
//
//   zembrot-uia-reader.exe opened|selected|tabbed
//
// The stage says what was done to the window before: nothing ("opened"); its own row
// selected from the keyboard ("selected"); then Tab ("tabbed"). The window is the shown
// top-level window titled Zembrot. Prints the tree as read, one line per element, then one
// line per row of the table: "ok", "FAIL", or "skip" where this UI Automation cannot
// answer what Windows' does, naming the call or property. Exits 0 when nothing failed, 1
// when a row failed, 2 when the window could not be read, 3 when a call did not answer in
// its time (named on the last line).
#include <windows.h>

#include <oleacc.h>
#include <uiautomation.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Declared here as mingw-w64's uiautomationcoreapi.h does not declare it.
extern "C" HRESULT WINAPI UiaNodeFromPoint(double x, double y, struct UiaCacheRequest *request,
                                           SAFEARRAY **out, BSTR *treeStructure);

namespace {

constexpr int kFailed = 1;
// A wrong or missing stage argument ends with this code too.
constexpr int kUnreadable = 2;
constexpr int kHung = 3;

// A call answers within a few hundred milliseconds under Wine, or not at all.
constexpr auto kCallTime = std::chrono::seconds(20);
// How long the keys typed before the reader started may take to show in the tree.
constexpr auto kSettleTime = std::chrono::seconds(30);

// WideCharToMultiByte is called twice: first without a buffer, to learn the size, then to fill a
// string of that size.
std::string utf8(const std::wstring &text)
{
    // WideCharToMultiByte takes a length of zero for an error, so empty text has to return before
    // the call.
    if (text.empty())
        return {};
    // The length is passed rather than -1, so the size counts no terminator: a name of one letter
    // "é" gives 2, and the string holds just those 2 bytes.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(size, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr,
                          nullptr);
    return out;
}

// Keeps a line whole when the tree's reader threads and the watchdog print at once. Where both
// locks are needed, the watchdog's mMutex is taken first and this one second; code that holds this
// one must not ask for mMutex, or the two could deadlock.
std::mutex gOutput;
// The attribute has GCC check the arguments against the format. Wide text goes through utf8()
// first and is printed with %s.
void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
void say(const char *format, ...)
{
    std::lock_guard lock(gOutput);
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    // The watchdog may end the process with TerminateProcess, which writes out no stdio buffers.
    // Flushing after each line keeps what was said before a hang.
    std::fflush(stdout);
}

// Every UI Automation call runs under the watch: one that has not answered in its time
// ends the reader, naming the call.
class Watchdog {
public:
    Watchdog() : mThread([this] { watch(); }) {}
    // The flag is set under the lock, and the lock is given up before the join: watch() needs it
    // to see the flag. The join may take one more polling interval of 100 ms.
    ~Watchdog()
    {
        {
            std::lock_guard lock(mMutex);
            mDone = true;
        }
        mThread.join();
    }

    // Runs the call on the caller's own thread and returns its result, so the call must return a
    // value. Calls must not be nested on one thread: a thread has one slot, so an inner call would
    // overwrite the outer one's name and deadline, and leave it unwatched once it returned.
    template <class Call> auto operator()(const std::string &what, Call &&call)
    {
        Slot *slot = arm(what);
        auto result = call();
        disarm(slot);
        return result;
    }

private:
    // One thread's current call. The slot stays in the list after the call and is armed again for
    // the thread's next one, so the list grows with the number of threads, not of calls.
    struct Slot {
        std::string what;
        std::chrono::steady_clock::time_point deadline;
        bool armed = false;
        DWORD thread = 0;
    };

    // Finds the calling thread's slot by its thread ID, or adds one. The system may give an ended
    // thread's ID to a new thread, which then takes over the old, disarmed slot.
    Slot *arm(const std::string &what)
    {
        std::lock_guard lock(mMutex);
        const DWORD thread = ::GetCurrentThreadId();
        Slot *slot = nullptr;
        for (Slot &each : mSlots)
            if (each.thread == thread)
                slot = &each;
        if (!slot)
            slot = &mSlots.emplace_back(Slot{{}, {}, false, thread});
        slot->what = what;
        slot->deadline = std::chrono::steady_clock::now() + kCallTime;
        slot->armed = true;
        return slot;
    }
    void disarm(Slot *slot)
    {
        std::lock_guard lock(mMutex);
        slot->armed = false;
    }
    // Looks at the slots ten times a second, so a hung call is reported roughly 20.0 to 20.1 s
    // after it began. A slot's name and deadline are read under the same lock that arm() writes
    // them under.
    void watch()
    {
        for (;;) {
            // The sleep comes before the lock is taken, so arm() and disarm() are not held up
            // while this thread waits.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::lock_guard lock(mMutex);
            if (mDone)
                return;
            for (const Slot &slot : mSlots) {
                if (slot.armed && std::chrono::steady_clock::now() > slot.deadline) {
                    // Printed directly rather than through say(), which would take gOutput a
                    // second time. The lock is held until the process ends, so no other line can
                    // follow this one.
                    std::lock_guard out(gOutput);
                    std::printf("HUNG: %s did not answer within %d s\n", slot.what.c_str(),
                                int(kCallTime.count()));
                    // TerminateProcess needs no cooperation from the thread stuck in the call,
                    // which could be neither joined nor unwound. It flushes nothing, hence the
                    // flush here.
                    std::fflush(stdout);
                    ::TerminateProcess(::GetCurrentProcess(), kHung);
                }
            }
        }
    }

    std::mutex mMutex;
    // A list, because arm() hands out pointers to its slots: adding a slot for another thread
    // leaves them valid, where a growing vector would move the slots.
    std::list<Slot> mSlots;
    bool mDone = false;
    // Declared last so that the mutex, the slots and the flag exist before the thread that uses
    // them starts.
    std::thread mThread;
};

// Set by main before the first Node is made. Node's destructor and the calls below use it without
// a check, so the watchdog must outlive every node.
Watchdog *gWatch = nullptr;

// A node, released through the watch as it goes.
class Node {
public:
    Node() = default;
    explicit Node(HUIANODE node) : mNode(node) {}
    // The source is left empty, so the handle is released once. Declaring the moves also rules out
    // copies; elements that must share a node do so through a shared_ptr.
    Node(Node &&other) noexcept : mNode(std::exchange(other.mNode, nullptr)) {}
    Node &operator=(Node &&other) noexcept
    {
        // The old handle passes to the other node and is released when that one is destroyed. For
        // a temporary, as in child = navigate(...), that is at the end of the statement.
        std::swap(mNode, other.mNode);
        return *this;
    }
    ~Node()
    {
        // An empty or moved-from node makes no call.
        if (mNode)
            (*gWatch)("UiaNodeRelease", [&] { return ::UiaNodeRelease(mNode); });
    }
    HUIANODE get() const { return mNode; }
    explicit operator bool() const { return mNode != nullptr; }

private:
    HUIANODE mNode = nullptr;
};

// The node a VARIANT of a call's answer holds; the VARIANT is left as it was.
Node nodeFromVariant(VARIANT &value)
{
    HUIANODE node = nullptr;
    // A value that holds no node gives an empty Node, which callers treat like an empty answer.
    if (FAILED(::UiaHUiaNodeFromVariant(&value, &node)))
        return {};
    return Node(node);
}

const char *directionName(NavigateDirection direction)
{
    switch (direction) {
    case NavigateDirection_Parent:
        return "Parent";
    case NavigateDirection_NextSibling:
        return "NextSibling";
    case NavigateDirection_PreviousSibling:
        return "PreviousSibling";
    case NavigateDirection_FirstChild:
        return "FirstChild";
    case NavigateDirection_LastChild:
        return "LastChild";
    }
    return "?";
}

// The first node of a call's answer (a table of one row per node, the node first), which it
// takes over; none when the answer is empty.
Node firstNodeOf(SAFEARRAY *answer, BSTR structure)
{
    Node node;
    // The answer may be null, when there is nothing in the direction asked for. After this
    // function the caller must use neither the array nor the string again.
    if (answer) {
        LONG index[2] = {0, 0};
        VARIANT value;
        ::VariantInit(&value);
        // Reads row 0, column 0. An array without rows makes this fail, and the node stays empty.
        // The element is a copy, so it is cleared separately from the array it came from.
        if (SUCCEEDED(::SafeArrayGetElement(answer, index, &value))) {
            node = nodeFromVariant(value);
            ::VariantClear(&value);
        }
        ::SafeArrayDestroy(answer);
    }
    ::SysFreeString(structure);
    return node;
}

// A condition that every element meets, so navigation passes none over. The requests below point
// to it, so it has to outlive them.
struct UiaCondition gTrue = {ConditionType_True};

UiaCacheRequest elementOnly()
{
    // Asks for the element alone, with no properties or patterns fetched in advance. The full mode
    // gives a live node, on which properties can be read and navigation can go on later.
    return UiaCacheRequest{&gTrue, TreeScope_Element,         nullptr, 0, nullptr,
                           0,      AutomationElementMode_Full};
}

// Gives an empty node both at the end of the siblings, where the call succeeds without an answer,
// and on an error. A walk stops there either way; only the printed note tells the two apart, and
// it counts as no failed row.
Node navigate(const Node &from, NavigateDirection direction, const std::string &where)
{
    UiaCacheRequest request = elementOnly();
    SAFEARRAY *answer = nullptr;
    BSTR structure = nullptr;
    const HRESULT result =
        (*gWatch)(std::string("UiaNavigate(") + directionName(direction) + ") from " + where, [&] {
            return ::UiaNavigate(from.get(), direction, &gTrue, &request, &answer, &structure);
        });
    if (FAILED(result)) {
        say("note: UiaNavigate(%s) from %s: error 0x%08lx\n", directionName(direction),
            where.c_str(), static_cast<unsigned long>(result));
        return {};
    }
    return firstNodeOf(answer, structure);
}

// One property as read: the call's result and the value, as text.
struct Reading {
    // The defaults are what a failed read leaves: empty text, 0 and false. An element whose
    // IsEnabled could not be read therefore looks disabled. Where that matters, check result and
    // type, as checkPatternProperty does.
    HRESULT result = E_FAIL;
    VARTYPE type = VT_EMPTY;
    std::wstring text;
    // Set for VT_I4 only, as yes is for VT_BOOL only; text is filled for every type that read()
    // knows.
    long number = 0;
    bool yes = false;
};

// For messages only: a property missing here is still read, and shows as its number.
const std::map<PROPERTYID, const char *> kPropertyNames = {
    {UIA_ControlTypePropertyId, "ControlType"},
    {UIA_NamePropertyId, "Name"},
    {UIA_AutomationIdPropertyId, "AutomationId"},
    {UIA_IsEnabledPropertyId, "IsEnabled"},
    {UIA_HasKeyboardFocusPropertyId, "HasKeyboardFocus"},
    {UIA_AccessKeyPropertyId, "AccessKey"},
    {UIA_HelpTextPropertyId, "HelpText"},
    {UIA_ProcessIdPropertyId, "ProcessId"},
    {UIA_BoundingRectanglePropertyId, "BoundingRectangle"},
    {UIA_IsInvokePatternAvailablePropertyId, "IsInvokePatternAvailable"},
    {UIA_SelectionItemIsSelectedPropertyId, "SelectionItem.IsSelected"},
};

std::string propertyName(PROPERTYID property)
{
    const auto found = kPropertyNames.find(property);
    return found != kPropertyNames.end() ? found->second : std::to_string(property);
}

// where goes into the watchdog's message, so that a hang names both the property and the element.
Reading read(const Node &node, PROPERTYID property, const std::string &where)
{
    Reading reading;
    VARIANT value;
    ::VariantInit(&value);
    reading.result = (*gWatch)("UiaGetPropertyValue(" + propertyName(property) + ") of " + where,
                               [&] { return ::UiaGetPropertyValue(node.get(), property, &value); });
    if (FAILED(reading.result))
        return reading;
    reading.type = value.vt;
    switch (value.vt) {
    case VT_BSTR:
        // A null BSTR is a valid empty string, but a std::wstring cannot be built from a null
        // pointer.
        reading.text = value.bstrVal ? value.bstrVal : L"";
        break;
    case VT_I4:
        reading.number = value.lVal;
        reading.text = std::to_wstring(value.lVal);
        break;
    case VT_BOOL:
        reading.yes = value.boolVal != VARIANT_FALSE;
        reading.text = reading.yes ? L"true" : L"false";
        break;
    // The bounding rectangle comes as an array of doubles: left, top, width, height. It becomes
    // text such as "100,50,80,20", with fractions cut off, which checkNodeAtCentre takes apart
    // again.
    case VT_R8 | VT_ARRAY: {
        double *numbers = nullptr;
        if (SUCCEEDED(::SafeArrayAccessData(value.parray, reinterpret_cast<void **>(&numbers)))) {
            // With these starting values the loop below runs zero times if the bounds cannot be
            // read, as 0 <= -1 is false.
            LONG lower = 0, upper = -1;
            ::SafeArrayGetLBound(value.parray, 1, &lower);
            ::SafeArrayGetUBound(value.parray, 1, &upper);
            // The data pointer is at the first element whatever the lower bound is, so the index
            // counts from 0 up to the difference: bounds 0 and 3 give four numbers.
            for (LONG i = 0; i <= upper - lower; ++i)
                reading.text += (i ? L"," : L"") + std::to_wstring(long(numbers[i]));
            ::SafeArrayUnaccessData(value.parray);
        }
        break;
    }
    // Other types, VT_EMPTY among them, leave the text empty; type still tells what came.
    default:
        break;
    }
    ::VariantClear(&value);
    return reading;
}

std::wstring nameOf(const Node &node, const std::string &where)
{
    return read(node, UIA_NamePropertyId, where).text;
}

// An element of the tree as read, with the properties every element is read for.
struct Element {
    int depth = 0;
    std::map<PROPERTYID, Reading> properties;
    // Shared because elements are copied into the tree while a Node cannot be. The handle is
    // released when the last copy of the element goes.
    std::shared_ptr<Node> node;

    // Works only for the properties in kReadForEach; at() throws for another. Those have to be
    // read from the node, as the bounding rectangle is.
    const Reading &operator[](PROPERTYID property) const { return properties.at(property); }
    std::wstring name() const { return properties.at(UIA_NamePropertyId).text; }
    long type() const { return properties.at(UIA_ControlTypePropertyId).number; }
    // The control's own name: the last part of its automation ID (Qt's, the object names
    // from the window down); a list item's is its list's.
    std::wstring objectName() const
    {
        // "dlgMain.ListBox1" gives "ListBox1". Without a dot rfind gives npos, and npos + 1 wraps
        // round to 0, so the whole ID is returned.
        const std::wstring &id = properties.at(UIA_AutomationIdPropertyId).text;
        return id.substr(id.rfind(L'.') + 1);
    }
};

// Control type and name come first: once they are read, readElement can describe the element by
// them in the messages of the later reads.
const PROPERTYID kReadForEach[] = {
    UIA_ControlTypePropertyId,      UIA_NamePropertyId,
    UIA_AutomationIdPropertyId,     UIA_IsEnabledPropertyId,
    UIA_HasKeyboardFocusPropertyId, UIA_AccessKeyPropertyId,
    UIA_HelpTextPropertyId,
};

// The spelling matters beyond the printout: main passes the focused element's description as text,
// such as List "Processes", and checkFocusedNode compares it with one built from these names.
const std::map<long, const char *> kControlTypes = {
    {UIA_ButtonControlTypeId, "Button"},       {UIA_ListItemControlTypeId, "ListItem"},
    {UIA_ListControlTypeId, "List"},           {UIA_MenuItemControlTypeId, "MenuItem"},
    {UIA_StatusBarControlTypeId, "StatusBar"}, {UIA_TabControlTypeId, "Tab"},
    {UIA_TabItemControlTypeId, "TabItem"},     {UIA_TextControlTypeId, "Text"},
    {UIA_ToolBarControlTypeId, "ToolBar"},     {UIA_CustomControlTypeId, "Custom"},
    {UIA_GroupControlTypeId, "Group"},         {UIA_SplitButtonControlTypeId, "SplitButton"},
    {UIA_WindowControlTypeId, "Window"},       {UIA_PaneControlTypeId, "Pane"},
    {UIA_ImageControlTypeId, "Image"},         {UIA_HyperlinkControlTypeId, "Hyperlink"},
};

std::string controlTypeName(long type)
{
    const auto found = kControlTypes.find(type);
    return found != kControlTypes.end() ? found->second : std::to_string(type);
}

std::string describe(const Element &e)
{
    return controlTypeName(e.type()) + " \"" + utf8(e.name()) + "\"";
}

// where: how the element was reached, for the messages of the calls that read it.
Element readElement(std::shared_ptr<Node> node, int depth, const std::string &where)
{
    Element element;
    element.depth = depth;
    for (PROPERTYID property : kReadForEach) {
        // describe() needs both the type and the name, and throws if either is not yet in the map.
        // Until then the element is named by how it was reached.
        const bool named = element.properties.count(UIA_ControlTypePropertyId) &&
                           element.properties.count(UIA_NamePropertyId);
        element.properties[property] = read(*node, property, named ? describe(element) : where);
    }
    // Moved only now, as the reads above still use the node through this pointer.
    element.node = std::move(node);
    return element;
}

// Appends the element's subtree below it, depth first.
void readChildren(const Element &parent, std::vector<Element> &out)
{
    std::string where = "the first child of " + describe(parent);
    // An element without children gives an empty node, so the loop does not run and the recursion
    // ends.
    Node child = navigate(*parent.node, NavigateDirection_FirstChild, describe(parent));
    while (child) {
        out.push_back(
            readElement(std::make_shared<Node>(std::move(child)), parent.depth + 1, where));
        // A copy, not a reference: the recursion below appends to the same vector, which may move
        // its elements and would leave a reference dangling.
        const Element element = out.back();
        where = "the next sibling of " + describe(element);
        // The move above left child empty; it now takes the next sibling, which is appended only
        // on the next turn, after this element's whole subtree. That keeps the output depth first.
        child = navigate(*element.node, NavigateDirection_NextSibling, describe(element));
        readChildren(element, out);
    }
}

// The window's tree, depth first: the window, then each of its children's subtrees, read
// side by side on threads of their own (a call takes a good part of a second under Wine).
std::vector<Element> readTree(const std::shared_ptr<Node> &window)
{
    // The window's children are first collected one after another, then the subtrees below them
    // are read in parallel and put together in order.
    std::vector<Element> tree{readElement(window, 0, "the window")};
    std::vector<Element> children;
    std::string where = "the first child of the window";
    // The loop has no step of its own: the body moves child away and sets it to the next sibling,
    // and an empty node ends the loop.
    for (Node child = navigate(*tree[0].node, NavigateDirection_FirstChild, "the window"); child;) {
        children.push_back(readElement(std::make_shared<Node>(std::move(child)), 1, where));
        where = "the next sibling of " + describe(children.back());
        child = navigate(*children.back().node, NavigateDirection_NextSibling,
                         describe(children.back()));
    }
    // Sized before the threads start. Each thread writes to its own entry and reads its own child,
    // and neither outer vector grows meanwhile, so no lock is needed.
    std::vector<std::vector<Element>> below(children.size());
    std::vector<std::thread> readers;
    for (std::size_t i = 0; i < children.size(); ++i)
        readers.emplace_back([&, i] {
            ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            // COM is set up and closed for each thread separately, so this runs between the two
            // calls on the reader's own thread.
            readChildren(children[i], below[i]);
            ::CoUninitialize();
        });
    for (std::thread &reader : readers)
        reader.join();
    // Joins the parts in the order of the children, whichever thread finished first. Two children
    // with 3 and 0 elements below them give 1 + (1 + 3) + (1 + 0) = 6 elements.
    for (std::size_t i = 0; i < children.size(); ++i) {
        tree.push_back(children[i]);
        tree.insert(tree.end(), below[i].begin(), below[i].end());
    }
    return tree;
}

void printTree(const std::vector<Element> &tree)
{
    for (const Element &e : tree) {
        std::string line(size_t(e.depth) * 2, ' ');
        line += describe(e) + " id=" + utf8(e[UIA_AutomationIdPropertyId].text);
        if (!e[UIA_IsEnabledPropertyId].yes)
            line += " disabled";
        if (e[UIA_HasKeyboardFocusPropertyId].yes)
            line += " focused";
        if (!e[UIA_AccessKeyPropertyId].text.empty())
            line += " key=\"" + utf8(e[UIA_AccessKeyPropertyId].text) + "\"";
        if (!e[UIA_HelpTextPropertyId].text.empty())
            line += " help=\"" + utf8(e[UIA_HelpTextPropertyId].text) + "\"";
        // A name or help text may hold line breaks; replacing them keeps each element on one line.
        for (char &c : line)
            if (c == '\n')
                c = '|';
        say("  %s\n", line.c_str());
    }
}

// --- The table ---------------------------------------------------------------------

enum Stage : unsigned { Opened = 1, Selected = 2, Tabbed = 4, Chosen = Selected | Tabbed, All = 7 };
// With Any the state is not compared, and for the focus it is not printed either.
enum class Is { Any, Yes, No };

// A control as a reader must find it at the stages given: found by its object name (the
// last part of its automation ID), control type and name. In a name, {pid} stands for the
// program's process ID, {n} for a number, {w} for letters.
struct Expected {
    // A mask of Stage bits; a row applies where it shares a bit with the current stage. Chosen is
    // 2 | 4 = 6, so it applies to Tabbed (6 & 4 = 4) but not to Opened (6 & 1 = 0).
    unsigned stages;
    const wchar_t *objectName;
    long type;
    const wchar_t *name;
    // A row that gives only four values demands an enabled control and leaves its focus open.
    Is enabled = Is::Yes;
    Is focused = Is::Any;
};

// A control whose state changes has a row for each stage. The focus moves from the list, to its
// zembrot.exe row, to Kill Process. The list and its rows share the object name ListBox1, so only
// the type tells them apart; likewise the two buttons named Close differ only by object name.
const Expected kTable[] = {
    {All, L"dlgMain", UIA_WindowControlTypeId, L"Zembrot"},
    {All, L"btnMinimize", UIA_ButtonControlTypeId, L"Minimize"},
    {All, L"btnClose", UIA_ButtonControlTypeId, L"Close"},
    {All, L"btnLogo", UIA_ButtonControlTypeId, L"Application menu"},
    {All, L"Tabs", UIA_TabControlTypeId, L""},
    {All, L"AdvPage1", UIA_TabItemControlTypeId, L"Actions"},
    {All, L"AdvToolBar1", UIA_ToolBarControlTypeId, L"Select a Process then Choose an Action"},
    {All, L"gbtnRefreshList", UIA_ButtonControlTypeId, L"Refresh List", Is::Yes, Is::No},
    {Opened, L"gbtnKillProcess", UIA_ButtonControlTypeId, L"Kill Process", Is::No, Is::No},
    {Selected, L"gbtnKillProcess", UIA_ButtonControlTypeId, L"Kill Process", Is::Yes, Is::No},
    {Tabbed, L"gbtnKillProcess", UIA_ButtonControlTypeId, L"Kill Process", Is::Yes, Is::Yes},
    {All, L"gbtnHelp", UIA_ButtonControlTypeId, L"Help"},
    {All, L"AdvGlowButton4", UIA_ButtonControlTypeId, L"Close"},
    {All, L"AdvToolBar12", UIA_ToolBarControlTypeId, L"Information"},
    {All, L"gbtnInternet", UIA_ButtonControlTypeId, L"Internet"},
    {All, L"AdvSmoothPanel1", UIA_GroupControlTypeId, L"Select and Nuke (Hard Close) a Process"},
    {Opened, L"ListBox1", UIA_ListControlTypeId, L"Processes", Is::Yes, Is::Yes},
    {Tabbed, L"ListBox1", UIA_ListControlTypeId, L"Processes", Is::Yes, Is::No},
    {Opened, L"ListBox1", UIA_ListItemControlTypeId, L"zembrot.exe", Is::Yes, Is::No},
    {Selected, L"ListBox1", UIA_ListItemControlTypeId, L"zembrot.exe", Is::Yes, Is::Yes},
    {Tabbed, L"ListBox1", UIA_ListItemControlTypeId, L"zembrot.exe", Is::Yes, Is::No},
    {All, L"mxContainer2", UIA_GroupControlTypeId, L"Selected Process Information"},
    {All, L"procidlbl", UIA_TextControlTypeId, L"Process ID"},
    {All, L"priolbl", UIA_TextControlTypeId, L"Base Priority"},
    // Each value named by its caption and its value (Qt's bridge passes no LabeledBy on).
    {Opened, L"TheFlags", UIA_TextControlTypeId, L"Flags"},
    {Opened, L"TheProcID", UIA_TextControlTypeId, L"Process ID"},
    {Opened, L"ThePrio", UIA_TextControlTypeId, L"Base Priority"},
    {Chosen, L"TheFlags", UIA_TextControlTypeId, L"Flags: {n}"},
    {Chosen, L"Thecount", UIA_TextControlTypeId, L"Usage Count: {n}"},
    {Chosen, L"TheProcID", UIA_TextControlTypeId, L"Process ID: {pid}"},
    {Chosen, L"TheHeapId", UIA_TextControlTypeId, L"Default Heap ID: {n}"},
    {Chosen, L"TheModID", UIA_TextControlTypeId, L"Module ID: {n}"},
    {Chosen, L"TheThreads", UIA_TextControlTypeId, L"Thread Count: {n}"},
    {Chosen, L"Theparent", UIA_TextControlTypeId, L"Parent Process ID: {n}"},
    {Chosen, L"ThePrio", UIA_TextControlTypeId, L"Base Priority: {n}"},
    {All, L"AdvOfficeStatusBar1", UIA_StatusBarControlTypeId, L"Status bar"},
    {All, L"StatusPanel0", UIA_TextControlTypeId, L"Version 2.0.1 - Jan 2010"},
    {Opened, L"StatusPanel1", UIA_TextControlTypeId, L""},
    {Chosen, L"StatusPanel1", UIA_TextControlTypeId, L"zembrot.exe"},
    {All, L"StatusPanel2", UIA_TextControlTypeId, L"{n}:{n}:{n}{w}"},
};

// Kept as decimal text, as read() gives it. main sets it before the checks, which compare it both
// with {pid} and with the owner of a node.
std::wstring gPid;

// Goes through pattern and text once, without backtracking; a placeholder takes as many characters
// as it can. {n}:{n}:{n}{w} against "10:05:33PM" moves at through 2, 3, 5, 6, 8 and 10, which is
// the text's length, so it matches.
bool matches(const wchar_t *pattern, const std::wstring &text)
{
    std::size_t at = 0;
    for (const wchar_t *p = pattern; *p;) {
        if (std::wcsncmp(p, L"{pid}", 5) == 0) {
            // With the process ID 1234 the text "12345" passes here, but its last digit is left
            // over, and the comparison at the end rejects it.
            if (text.compare(at, gPid.size(), gPid) != 0)
                return false;
            at += gPid.size();
            p += 5;
        } else if (std::wcsncmp(p, L"{n}", 3) == 0 || std::wcsncmp(p, L"{w}", 3) == 0) {
            const bool digits = p[1] == L'n';
            // A minus sign before a number is stepped over by adding the condition as 0 or 1, so
            // "-5" is taken whole.
            std::size_t end = at + (digits && at < text.size() && text[at] == L'-');
            while (end < text.size() &&
                   (digits ? std::iswdigit(text[end]) != 0 : std::iswalpha(text[end]) != 0))
                ++end;
            // A placeholder needs at least one character. For a lone "-" end has moved on, but the
            // last character taken is no digit, so that fails as well.
            if (end == at || (digits && !std::iswdigit(text[end - 1])))
                return false;
            at = end;
            p += 3;
        } else {
            if (at >= text.size() || text[at] != *p)
                return false;
            ++at;
            ++p;
        }
    }
    // The whole text must be used up. This is how the plain "Flags" expected at the first stage
    // does not match "Flags: 0".
    return at == text.size();
}

// Changed only by fail(), which runs on the main thread, so it needs no lock. Skipped rows do not
// count.
int gFailed = 0;

void fail(const std::string &what)
{
    ++gFailed;
    say("FAIL: %s\n", what.c_str());
}

bool stateIs(Is expected, bool actual)
{
    // No asks for false: for No and a control without focus both sides are false, and so equal.
    return expected == Is::Any || (expected == Is::Yes) == actual;
}

void checkTable(const std::vector<Element> &tree, Stage stage)
{
    for (const Expected &row : kTable) {
        if (!(row.stages & stage))
            continue;
        // Names the row in the messages, with the placeholders of its name as they stand in the
        // table.
        const std::string wanted = controlTypeName(row.type) + " \"" + utf8(row.name) + "\" (" +
                                   utf8(row.objectName) + ")";
        const Element *found = nullptr;
        std::string seen;
        for (const Element &e : tree) {
            if (e.objectName() != row.objectName || e.type() != row.type)
                continue;
            // The first element of the right ID, type and name decides the row; a later one is not
            // looked at even if its state would fit better.
            if (matches(row.name, e.name())) {
                found = &e;
                break;
            }
            // Names that did not match are kept for the failure message, so that a control found
            // under a changed name shows what it is called now.
            seen += " \"" + utf8(e.name()) + "\"";
        }
        if (!found) {
            fail("no " + wanted + (seen.empty() ? "" : "; of that type and ID:" + seen));
            continue;
        }
        const bool enabled = (*found)[UIA_IsEnabledPropertyId].yes;
        const bool focused = (*found)[UIA_HasKeyboardFocusPropertyId].yes;
        if (!stateIs(row.enabled, enabled) || !stateIs(row.focused, focused)) {
            // Gives the state as read, not the one wanted: the row in the table has that.
            fail(wanted + std::string(enabled ? " enabled" : " disabled") +
                 (focused ? ", focused" : ", not focused"));
            continue;
        }
        std::string state = enabled ? "enabled" : "disabled";
        if (row.focused != Is::Any)
            state += focused ? ", focused" : ", not focused";
        say("ok: %s \"%s\" (%s), %s\n", controlTypeName(row.type).c_str(),
            utf8(found->name()).c_str(), utf8(row.objectName).c_str(), state.c_str());
    }
}

// Every element: an access key only on the control that has one, help only where it
// says what the name does not.
void checkEveryElement(const std::vector<Element> &tree)
{
    int checked = 0;
    for (const Element &e : tree) {
        const std::wstring &key = e[UIA_AccessKeyPropertyId].text;
        const std::wstring &help = e[UIA_HelpTextPropertyId].text;
        // The key must be exactly this text on the one control, and empty on all others.
        const std::wstring expectedKey = e.objectName() == L"gbtnInternet" ? L"Alt+I" : L"";
        if (key != expectedKey)
            fail(describe(e) + " has the access key \"" + utf8(key) + "\"");
        else if (!help.empty() && help == e.name())
            fail(describe(e) + " has its name for help");
        else
            ++checked;
    }
    say("ok: %d elements with an access key only on Internet (Alt+I), no help repeating a "
        "name\n",
        checked);
}

// --- What Wine's UI Automation cannot answer -------------------------------------------

bool gUnderWine = false;

// A row whose call this UI Automation cannot answer, as Windows' does: under Wine it is
// skipped, naming the call; elsewhere it fails.
void cannotAnswer(const std::string &row, const std::string &why)
{
    if (gUnderWine)
        say("skip: %s: under Wine %s\n", row.c_str(), why.c_str());
    else
        fail(row + ": " + why);
}

// Compares the name exactly, without the placeholders matches() knows. The result points into the
// tree and is valid only while that vector is unchanged; it is null when nothing fits.
const Element *findElement(const std::vector<Element> &tree, const wchar_t *objectName, long type,
                           const wchar_t *name)
{
    for (const Element &e : tree)
        if (e.objectName() == objectName && e.type() == type && e.name() == name)
            return &e;
    return nullptr;
}

// A pattern's property, which Wine answers with E_NOTIMPL.
void checkPatternProperty(const Element *e, PROPERTYID property, bool expected)
{
    if (!e)
        return; // the table has said it is missing
    const std::string row =
        describe(*e) + " " + propertyName(property) + " " + (expected ? "true" : "false");
    // Read from the node now, as pattern properties are not among those stored for each element.
    const Reading r = read(*e->node, property, describe(*e));
    // E_NOTIMPL is itself a failure code, so it has to be told apart before the general test
    // below.
    if (r.result == E_NOTIMPL)
        return cannotAnswer(row, "UiaGetPropertyValue(" + propertyName(property) +
                                     ") answers E_NOTIMPL");
    // The type is checked as well: a value of another type leaves yes false, and would pass where
    // false is expected, as for the unselected row at the first stage.
    if (FAILED(r.result) || r.type != VT_BOOL || r.yes != expected)
        return fail(row + ": reads \"" + utf8(r.text) + "\" (result " + std::to_string(r.result) +
                    ")");
    say("ok: %s\n", row.c_str());
}

std::string describeNode(const Node &node, const std::string &where)
{
    // The result, such as Button "Help" of process 1234, is compared as text by the callers, so
    // its form must stay the same as theirs.
    return controlTypeName(read(node, UIA_ControlTypePropertyId, where).number) + " \"" +
           utf8(nameOf(node, where)) + "\" of process " +
           utf8(read(node, UIA_ProcessIdPropertyId, where).text);
}

// The element a reader is told has the focus.
void checkFocusedNode(const std::string &expected)
{
    const std::string row = "UiaNodeFromFocus gives " + expected;
    UiaCacheRequest request = elementOnly();
    SAFEARRAY *answer = nullptr;
    BSTR structure = nullptr;
    const HRESULT result = (*gWatch)(
        "UiaNodeFromFocus", [&] { return ::UiaNodeFromFocus(&request, &answer, &structure); });
    if (result == E_NOTIMPL)
        return cannotAnswer(row, "UiaNodeFromFocus answers E_NOTIMPL");
    // Takes over the answer before the result is judged, so that every way out from here has
    // released it.
    const Node node = firstNodeOf(answer, structure);
    if (FAILED(result) || !node)
        return fail(row + ": no node (result " + std::to_string(result) + ")");
    const std::string got = describeNode(node, "the focused element");
    // The process is part of the comparison, as another program may have an element of the same
    // type and name.
    if (got == expected + " of process " + utf8(gPid))
        return (void)say("ok: %s\n", row.c_str());
    // An element of another process counts as an answer this UI Automation cannot give. A wrong
    // element within the program itself fails on every system.
    if (read(node, UIA_ProcessIdPropertyId, "the focused element").text != gPid)
        return cannotAnswer(row, "UiaNodeFromFocus gives " + got + ", the desktop's");
    fail(row + ": it gives " + got);
}

// Wine's code for a call of a function it has only as a stub, which would end the reader.
constexpr DWORD kWineStubException = 0x80000100;
// runCall ends with 0, so this exit code can only mean that endStubCall ended the thread.
constexpr DWORD kStubExit = 0x5707;

// A vectored handler runs on the thread that raised the exception, so ExitThread ends just that
// one. The rest of runCall, CoUninitialize included, is then skipped. Other exceptions go on to
// the next handler.
LONG CALLBACK endStubCall(EXCEPTION_POINTERS *exception)
{
    if (exception->ExceptionRecord->ExceptionCode == kWineStubException)
        ::ExitThread(kStubExit);
    return EXCEPTION_CONTINUE_SEARCH;
}

DWORD WINAPI runCall(void *call)
{
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    (*static_cast<const std::function<void()> *>(call))();
    ::CoUninitialize();
    return 0;
}

// Makes the call on a thread of its own, where a stub's exception ends that thread alone;
// false when it did.
bool callUnlessStub(const std::function<void()> &call)
{
    // The 1 puts this handler ahead of those already there. It applies to the whole process, so it
    // is installed only for the length of the call.
    PVOID handler = ::AddVectoredExceptionHandler(1, endStubCall);
    // The thread gets a pointer to the caller's function object. It stays valid because this
    // function waits for the thread to end; the wait has no limit of its own and relies on the
    // caller running under the watchdog.
    const HANDLE thread = ::CreateThread(
        nullptr, 0, runCall, const_cast<void *>(static_cast<const void *>(&call)), 0, nullptr);
    DWORD code = 0;
    if (thread) {
        ::WaitForSingleObject(thread, INFINITE);
        ::GetExitCodeThread(thread, &code);
        ::CloseHandle(thread);
    }
    ::RemoveVectoredExceptionHandler(handler);
    // Also false when no thread could be created, in which case the call was not made.
    return thread && code != kStubExit;
}

// The element a reader finds under the pointer at the control's centre.
void checkNodeAtCentre(const Element *e)
{
    if (!e)
        return;
    const std::string row = "UiaNodeFromPoint at its centre gives " + describe(*e);
    const Reading place = read(*e->node, UIA_BoundingRectanglePropertyId, describe(*e));
    double l = 0, t = 0, w = 0, h = 0;
    // All four numbers must be read. "100,50,80,20" gives the point 100 + 80 / 2 = 140, 50 + 20 /
    // 2 = 60.
    if (FAILED(place.result) ||
        std::swscanf(place.text.c_str(), L"%lf,%lf,%lf,%lf", &l, &t, &w, &h) != 4)
        return fail(row + ": no bounding rectangle");
    UiaCacheRequest request = elementOnly();
    SAFEARRAY *answer = nullptr;
    BSTR structure = nullptr;
    HRESULT result = E_FAIL;
    // The watchdog times the main thread, which waits for the helper thread. The lambda returns
    // whether the call was made at all; what the call itself returned is left in result.
    const bool implemented = (*gWatch)("UiaNodeFromPoint", [&] {
        return callUnlessStub([&] {
            result = ::UiaNodeFromPoint(l + w / 2, t + h / 2, &request, &answer, &structure);
        });
    });
    // There are two ways of not being implemented: a stub that raises an exception, and a function
    // that returns E_NOTIMPL. After a stub, answer and structure were not filled, so there is
    // nothing to release.
    if (!implemented)
        return cannotAnswer(row, "UiaNodeFromPoint is a stub (\"unimplemented function\")");
    if (result == E_NOTIMPL)
        return cannotAnswer(row, "UiaNodeFromPoint answers E_NOTIMPL");
    const Node node = firstNodeOf(answer, structure);
    if (FAILED(result) || !node)
        return fail(row + ": no node (result " + std::to_string(result) + ")");
    const std::string got = describeNode(node, "the element at a point");
    if (got != describe(*e) + " of process " + utf8(gPid))
        return fail(row + ": it gives " + got);
    say("ok: %s\n", row.c_str());
}

// An MSAA client (older readers, magnifiers) reads the window through the UI Automation
// bridge: its client object has the window's children.
void checkMsaaChildren(HWND window, int children)
{
    const std::string row =
        "MSAA: the window's client object has its " + std::to_string(children) + " children";
    IAccessible *client = nullptr;
    const HRESULT result = (*gWatch)("AccessibleObjectFromWindow", [&] {
        return ::AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible,
                                            reinterpret_cast<void **>(&client));
    });
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
    // A failure here is skipped under Wine and counts as failed elsewhere, through cannotAnswer.
    if (FAILED(result) || !client)
        return cannotAnswer(row, std::string("has no UI Automation-to-MSAA bridge: "
                                             "AccessibleObjectFromWindow(OBJID_CLIENT) fails (") +
                                     code + ")");
    // Starts at -1 so that a failed count is not mistaken for an object without children, which is
    // judged differently below.
    long count = -1;
    (*gWatch)("IAccessible::get_accChildCount", [&] { return client->get_accChildCount(&count); });
    client->Release();
    if (count == children)
        return (void)say("ok: %s\n", row.c_str());
    // No children at all points to the system's plain client object. Any other wrong number fails
    // under Wine too.
    if (count == 0)
        return cannotAnswer(row, "has no UI Automation-to-MSAA bridge: its own client object "
                                 "has no children");
    fail(row + ": it has " + std::to_string(count));
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t **argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    // Anything but exactly one argument gives an empty name, which matches no stage and leads to
    // the usage message.
    const std::wstring stageName = argv && argc == 2 ? argv[1] : L"";
    const Stage stage = stageName == L"opened"     ? Opened
                        : stageName == L"selected" ? Selected
                        : stageName == L"tabbed"   ? Tabbed
                                                   : Stage(0);
    if (!stage) {
        std::fputs("usage: zembrot-uia-reader opened|selected|tabbed\n", stderr);
        return kUnreadable;
    }
    ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // Declared before the nodes, so it is destroyed after them: releasing a node still goes
    // through it.
    Watchdog watch;
    gWatch = &watch;
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    using Version = const char *(CDECL *)();
    // Wine's ntdll exports wine_get_version and Windows' does not, so a null pointer here means
    // Windows. The function is called only for the heading of the tree.
    const auto wineVersion = ntdll ? reinterpret_cast<Version>(reinterpret_cast<void (*)()>(
                                         ::GetProcAddress(ntdll, "wine_get_version")))
                                   : nullptr;
    gUnderWine = wineVersion != nullptr;

    const HWND window = ::FindWindowW(nullptr, L"Zembrot");
    if (!window || !::IsWindowVisible(window)) {
        say("no shown window titled Zembrot\n");
        return kUnreadable;
    }
    HUIANODE root = nullptr;
    const HRESULT found =
        watch("UiaNodeFromHandle", [&] { return ::UiaNodeFromHandle(window, &root); });
    if (FAILED(found) || !root) {
        say("UiaNodeFromHandle: error 0x%08lx\n", static_cast<unsigned long>(found));
        return kUnreadable;
    }
    {
        // Takes over root. The first element of each tree read shares this node, so reading again
        // needs no new lookup of the window. The enclosing block ends all nodes before the last
        // line is printed.
        const auto top = std::make_shared<Node>(root);
        gPid = read(*top, UIA_ProcessIdPropertyId, "the window").text;
        // The keys typed before may still be on their way: the tree is read again until
        // it shows what they did (Kill enabled; then focused), for a while.
        const auto start = std::chrono::steady_clock::now();
        std::vector<Element> tree;
        for (;;) {
            tree = readTree(top);
            // At the first stage one reading is enough. The time is checked only after a whole
            // reading, so the loop may run past the limit; the last tree is then checked as it is,
            // and the rows that do not fit fail.
            if (stage == Opened || std::chrono::steady_clock::now() - start > kSettleTime)
                break;
            const Element *kill =
                findElement(tree, L"gbtnKillProcess", UIA_ButtonControlTypeId, L"Kill Process");
            // After the selection an enabled button is enough; after Tab it must have the focus as
            // well.
            if (kill && (*kill)[UIA_IsEnabledPropertyId].yes &&
                (stage != Tabbed || (*kill)[UIA_HasKeyboardFocusPropertyId].yes))
                break;
            say("note: Kill Process is not yet %s; reading again\n",
                stage == Tabbed ? "focused" : "enabled");
        }
        // Covers all readings of the loop and the waiting between them, not just the last one.
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        say("the tree of zembrot.exe (process %s) %s, as UI Automation%s%s gives it: %d "
            "elements, read in %.1f s\n",
            utf8(gPid).c_str(), utf8(stageName).c_str(), gUnderWine ? " of Wine " : "",
            gUnderWine ? wineVersion() : "", int(tree.size()), took.count() / 1000.0);
        // Printed before the checks, some of which make further calls: if one of those hangs, the
        // tree is already in the output.
        printTree(tree);

        checkTable(tree, stage);
        checkEveryElement(tree);
        const Element *kill =
            findElement(tree, L"gbtnKillProcess", UIA_ButtonControlTypeId, L"Kill Process");
        checkPatternProperty(kill, UIA_IsInvokePatternAvailablePropertyId, true);
        checkPatternProperty(findElement(tree, L"AdvPage1", UIA_TabItemControlTypeId, L"Actions"),
                             UIA_SelectionItemIsSelectedPropertyId, true);
        // The program's own row must be unselected at the first stage and selected at the later
        // two.
        checkPatternProperty(
            findElement(tree, L"ListBox1", UIA_ListItemControlTypeId, L"zembrot.exe"),
            UIA_SelectionItemIsSelectedPropertyId, stage != Opened);
        if (stage == Opened) {
            checkNodeAtCentre(kill);
            // Depth 1 is the window's direct children, the ones its MSAA client object should
            // count.
            checkMsaaChildren(window, int(std::count_if(tree.begin(), tree.end(),
                                                        [](auto &e) { return e.depth == 1; })));
        }
        // These texts must have the form describe() gives, and agree with the rows of the table
        // that expect the focus at the same stage.
        checkFocusedNode(stage == Opened     ? "List \"Processes\""
                         : stage == Selected ? "ListItem \"zembrot.exe\""
                                             : "Button \"Kill Process\"");
    }
    say("%s: %d failed\n", utf8(stageName).c_str(), gFailed);
    ::LocalFree(argv);
    // The exit code tells only whether a row failed; the number is in the line above.
    return gFailed ? kFailed : 0;
}
