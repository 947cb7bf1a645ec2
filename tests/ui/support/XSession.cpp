/*
 * Wraps one Xlib connection for tests that inspect and drive real windows. The constructor opens
 * the display once, and the window queries, image capture and XTEST input share that pointer,
 * which stays null when the open failed. Window ids travel as plain unsigned long, with 0 for no
 * window, so the result of one lookup can feed the next: a window found by size goes to frameOf,
 * screenBounds or grab. The walks up the window tree are built on parentOf. Input calls only flush
 * their requests, so call sync when the server must have processed them before the next step.
 */
#include "XSession.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <functional>

namespace OX4Test
{
// A null display is the closed state. Code that hands the pointer to Xlib has to rule that out
// first, either itself or through a helper that returns 0 or an empty rectangle.
struct XSession::State
{
    ::Display* display = nullptr;
};

namespace
{
// Xlib's default handler ends the process on any protocol error (a window that went away while
// it was grabbed, say); a test fails on what it sees instead.
int ignoreXError (::Display*, XErrorEvent*)
{
    return 0;
}

// A window manager sets WM_STATE on each window it manages, never on its own frames.
bool isManagedWindow (::Display* display, ::Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // An offset and length of 0 fetch no contents, only the property's type. The call reports
    // Success for a missing property too, so a type of None is what tells that WM_STATE isn't set.
    const bool managed = XGetWindowProperty (display, window, XInternAtom (display, "WM_STATE", False), 0, 0, False,
                                             AnyPropertyType, &type, &format, &count, &remaining, &data) == Success
                      && type != None;
    // Xlib can allocate a buffer even when no contents were asked for.
    if (data != nullptr)
        XFree (data);
    return managed;
}
} // namespace

XSession::XSession() : state (std::make_unique<State>())
{
    state->display = XOpenDisplay (nullptr);
    // The handler applies to the whole process, not just this connection. Without it, an id that
    // went stale between two calls would end the test run instead of giving a zero result.
    if (state->display != nullptr)
        XSetErrorHandler (ignoreXError);
}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
XSession::~XSession()
{
    if (state->display != nullptr)
        XCloseDisplay (state->display);
}

bool XSession::isOpen() const noexcept
{
    return state->display != nullptr;
}

unsigned long XSession::rootWindow() const
{
    return state->display != nullptr ? DefaultRootWindow (state->display) : 0;
}

unsigned long XSession::findDescendantOfSize (unsigned long ancestor, int w, int h) const
{
    if (state->display == nullptr)
        return 0;
    const auto isManaged = [this] (::Window window) { return isManagedWindow (state->display, window); };
    // With managedOnly set, a window must carry WM_STATE as well as have the size. For a 400 x 300
    // frame around a 400 x 300 managed window, the first pass matches the frame, searches below it
    // with managedOnly true and returns the inner window. If nothing managed of that size lies
    // inside, the matched window itself is the result. A child that doesn't match is searched in
    // turn with the flag unchanged.
    std::function<::Window (::Window, bool)> search = [&] (::Window window, bool managedOnly) -> ::Window {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (state->display, window, &root, &parent, &children, &count) == 0)
            return 0;
        ::Window found = 0;
        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            // Hidden windows and InputOnly ones, which can't show anything, are passed over even
            // when their size fits.
            XWindowAttributes attributes;
            if (XGetWindowAttributes (state->display, children[i], &attributes) != 0
                && attributes.width == w && attributes.height == h && attributes.c_class == InputOutput
                && attributes.map_state == IsViewable && (! managedOnly || isManaged (children[i])))
            {
                // A window manager's frame of the size holds the program's window of that size.
                if (! isManaged (children[i]))
                    found = search (children[i], true);
                if (found == 0)
                    found = children[i];
            }
            else
                found = search (children[i], managedOnly);
        }
        // The child list belongs to the caller and is freed at each level of the recursion, after
        // the last use of children[i].
        if (children != nullptr)
            XFree (children);
        return found;
    };
    return static_cast<unsigned long> (search (static_cast<::Window> (ancestor), false));
}

unsigned long XSession::topWindow() const
{
    if (state->display == nullptr)
        return 0;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (state->display, DefaultRootWindow (state->display), &root, &parent, &children, &count) == 0)
        return 0;
    ::Window found = 0;
    // Children come in stacking order, the top-most last.
    for (unsigned int i = count; i > 0 && found == 0; --i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes (state->display, children[i - 1], &attributes) != 0 && attributes.c_class == InputOutput
            && attributes.map_state == IsViewable)
            found = children[i - 1];
    }
    if (children != nullptr)
        XFree (children);
    return static_cast<unsigned long> (found);
}

unsigned long XSession::parentOf (unsigned long window) const
{
    if (state->display == nullptr)
        return 0;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    // The server reports 0 as the root's parent, and a failed query gives 0 too, so loops that
    // climb with parentOf come to an end.
    if (XQueryTree (state->display, static_cast<::Window> (window), &root, &parent, &children, &count) == 0)
        return 0;
    if (children != nullptr)
        XFree (children);
    return static_cast<unsigned long> (parent);
}

unsigned long XSession::frameOf (unsigned long window) const
{
    const auto root = rootWindow();
    if (root == 0)
        return 0;
    // The climb doesn't stop at the first managed window: each further one overwrites frame, so
    // the highest wins. When a window manager adds no frame, the managed window's parent is the
    // root, and the root is returned.
    unsigned long frame = root;
    for (; window != 0 && window != root; window = parentOf (window))
        if (isManagedWindow (state->display, static_cast<::Window> (window)))
            frame = parentOf (window);
    return frame;
}

bool XSession::isWithin (unsigned long window, unsigned long ancestor) const
{
    // The window is compared before the first step up, so a window counts as within itself. A
    // window of 0 is within nothing.
    for (; window != 0; window = parentOf (window))
        if (window == ancestor)
            return true;
    return false;
}

bool XSession::isOverrideRedirect (unsigned long window) const
{
    XWindowAttributes attributes;
    return state->display != nullptr
        && XGetWindowAttributes (state->display, static_cast<::Window> (window), &attributes) != 0
        && attributes.override_redirect != 0;
}

unsigned long XSession::inputFocus() const
{
    if (state->display == nullptr)
        return 0;
    ::Window focus = 0;
    int revertTo = 0;
    XGetInputFocus (state->display, &focus, &revertTo);
    // PointerRoot is a special value, not a window id, so it must not reach callers as one.
    return focus == PointerRoot ? 0 : static_cast<unsigned long> (focus);
}

void XSession::setInputFocus (unsigned long window)
{
    if (state->display == nullptr)
        return;
    // RevertToParent hands the focus to the parent if this window stops being viewable.
    XSetInputFocus (state->display, static_cast<::Window> (window), RevertToParent, CurrentTime);
    // Waits until the server has handled the request, so an inputFocus call that follows doesn't
    // overtake it. False keeps queued events.
    XSync (state->display, False);
}

juce::Rectangle<int> XSession::screenBounds (unsigned long window) const
{
    if (state->display == nullptr)
        return {};
    XWindowAttributes attributes;
    if (XGetWindowAttributes (state->display, static_cast<::Window> (window), &attributes) == 0)
        return {};
    int x = 0, y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // own origin (0, 0) is translated into root coordinates instead.
    XTranslateCoordinates (state->display, static_cast<::Window> (window), DefaultRootWindow (state->display), 0, 0,
                           &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

juce::String XSession::windowName (unsigned long window) const
{
    if (state->display == nullptr)
        return {};
    auto* d = state->display;
    const auto w = static_cast<::Window> (window);
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const ::Atom netName = XInternAtom (d, "_NET_WM_NAME", False);
    const ::Atom utf8 = XInternAtom (d, "UTF8_STRING", False);
    // The length counts 32-bit units, so up to 16384 bytes are read. A property of another type
    // still gives Success but no contents; the type check below then lets WM_NAME have its turn. A
    // UTF-8 name that is present but empty is returned as it is.
    if (XGetWindowProperty (d, w, netName, 0, 4096, False, utf8, &type, &format, &count, &after, &data) == Success
        && data != nullptr)
    {
        const auto name = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (count));
        XFree (data);
        if (type == utf8)
            return name;
    }
    XTextProperty property {};
    if (XGetWMName (d, w, &property) == 0 || property.value == nullptr)
        return {};
    juce::String name;
    char** list = nullptr;
    int items = 0;
    // A positive result counts characters that couldn't be converted and still delivers a list;
    // only negative values are errors.
    if (Xutf8TextPropertyToTextList (d, &property, &list, &items) >= Success && list != nullptr)
    {
        if (items > 0)
            name = juce::String::fromUTF8 (list[0]);
        XFreeStringList (list);
    }
    XFree (property.value);
    return name;
}

juce::Image XSession::grab (unsigned long window) const
{
    const auto bounds = screenBounds (window);
    if (bounds.isEmpty())
        return {};
    // The server refuses this for a window that isn't viewable or lies partly off the screen. The
    // error handler swallows that error, and the null image becomes an empty result.
    XImage* image = XGetImage (state->display, static_cast<::Window> (window), 0, 0,
                               static_cast<unsigned int> (bounds.getWidth()), static_cast<unsigned int> (bounds.getHeight()),
                               AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    // The image needn't be cleared, since the loops write each pixel.
    juce::Image result (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), false);
    for (int y = 0; y < bounds.getHeight(); ++y)
        for (int x = 0; x < bounds.getWidth(); ++x)
        {
            const unsigned long pixel = XGetPixel (image, x, y);
            // Red is taken from the highest of the three bytes: 0x336699 gives 0x33, 0x66 and
            // 0x99. A Colour made from three parts is opaque, so alpha is full.
            result.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> ((pixel >> 16) & 0xff),
                                                   static_cast<juce::uint8> ((pixel >> 8) & 0xff),
                                                   static_cast<juce::uint8> (pixel & 0xff)));
        }
    XDestroyImage (image);
    return result;
}

void XSession::movePointer (juce::Point<int> p)
{
    if (state->display == nullptr)
        return;
    // Screen -1 means the one the pointer is on; the position is in root coordinates, as
    // screenBounds returns them.
    XTestFakeMotionEvent (state->display, -1, p.x, p.y, CurrentTime);
    XFlush (state->display);
}

void XSession::setButton (bool down, int button)
{
    if (state->display == nullptr)
        return;
    XTestFakeButtonEvent (state->display, static_cast<unsigned int> (button), down ? True : False, CurrentTime);
    XFlush (state->display);
}

void XSession::typeText (const juce::String& text)
{
    if (state->display == nullptr)
        return;
    auto* d = state->display;
    const KeyCode shift = XKeysymToKeycode (d, XK_Shift_L);
    for (const auto c : text)
    {
        // Printable Latin-1 characters have their character code as key symbol.
        const auto symbol = static_cast<KeySym> (c);
        const KeyCode code = XKeysymToKeycode (d, symbol);
        // Code 0 means that no key of the current layout produces the symbol, so the character is
        // skipped.
        if (code == 0)
            continue;
        // Level 0 is what the key gives without Shift. On a US layout 'A' and 'a' share a key
        // whose level 0 is 'a', so 'A' differs and gets Shift while 'a' doesn't.
        const bool shifted = XkbKeycodeToKeysym (d, code, 0, 0) != symbol;
        if (shifted)
            XTestFakeKeyEvent (d, shift, True, CurrentTime);
        XTestFakeKeyEvent (d, code, True, CurrentTime);
        XTestFakeKeyEvent (d, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent (d, shift, False, CurrentTime);
        XFlush (d);
    }
}

void XSession::sync()
{
    // Unlike a flush, this returns only after the server has processed the requests sent so far;
    // events stay in the queue.
    if (state->display != nullptr)
        XSync (state->display, False);
}
} // namespace OX4Test
