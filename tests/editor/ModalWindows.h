#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>
#include <vector>

// Popup menus and dialogs open in windows of their own, outside the editor.
// These find them where the framework keeps them and operate them the way the
// user or a screen reader would.
namespace plinket::test
{
// The topmost open menu or dialog, or nullptr when none is open.
inline juce::Component* topModalWindow()
{
    auto& manager = *juce::ModalComponentManager::getInstance();
    return manager.getNumModalComponents() > 0 ? manager.getModalComponent (0) : nullptr;
}

inline juce::AlertWindow* openDialog()
{
    return dynamic_cast<juce::AlertWindow*> (topModalWindow());
}

// An open popup menu, unless the topmost window is something else.
inline juce::Component* openMenu()
{
    auto* window = topModalWindow();
    return window != nullptr && dynamic_cast<juce::AlertWindow*> (window) == nullptr ? window : nullptr;
}

// One line of a menu as a screen reader announces it. Headers and disabled
// items cannot be chosen; separators have no text.
struct MenuLine
{
    juce::String text;
    bool choosable = true;
    bool ticked = false;

    bool operator== (const MenuLine&) const = default;
};

inline void PrintTo (const MenuLine& line, std::ostream* os)
{
    *os << "'" << line.text << "'" << (line.choosable ? "" : " unchoosable") << (line.ticked ? " ticked" : "");
}

inline std::vector<MenuLine> menuLines (juce::Component& menu)
{
    std::vector<MenuLine> lines;
    for (auto* item : menu.getChildren())
        if (auto* handler = item->getAccessibilityHandler())
            lines.push_back ({ handler->getTitle(),
                               handler->getActions().contains (juce::AccessibilityActionType::press),
                               handler->getCurrentState().isChecked() });
    return lines;
}

// Chooses the item as a click on it would; its callback arrives with the next
// messages. False when the menu has no such choosable item.
inline bool chooseMenuItem (juce::Component& menu, const juce::String& text)
{
    for (auto* item : menu.getChildren())
        if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            return handler->getActions().invoke (juce::AccessibilityActionType::press);
    return false;
}

// The text a dialog shows under its title. A screen reader hears it after the
// title, as "Title. Message".
inline juce::String dialogMessage (juce::AlertWindow& dialog)
{
    return dialog.getDescription().fromFirstOccurrenceOf (dialog.getName() + ". ", false, false);
}
} // namespace plinket::test
