#include "ui/foundation/MenuAfterPress.h"

#include "common/MessageLoop.h"
#include "ui/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// A menu asked for by a press waits for one message; a component that goes meanwhile (its
// window closed by the same press, say) takes the menu with it instead of leaving the menu
// attached to a deleted component.
TEST (MenuAfterPress, IsDroppedWhenItsTargetGoesBeforeItShows)
{
    juce::PopupMenu menu;
    menu.addItem ("Learn MIDI CC", [] {});
    auto target = std::make_unique<juce::Component>();
    showMenuAfterPress (menu, juce::PopupMenu::Options().withTargetComponent (target.get()));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "shown inside the press";
    target.reset();
    runMessageLoop (100);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
