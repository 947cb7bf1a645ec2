/*
 * Posts the opening of a menu to the message queue, holding copies of its arguments until then.
 */
#include "ui/foundation/MenuAfterPress.h"

void showMenuAfterPress (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                         std::function<void (int)> onResult)
{
    auto* target = options.getTargetComponent();
    juce::Component::SafePointer<juce::Component> safeTarget (target);
    juce::MessageManager::callAsync ([shown = menu, options, onResult = std::move (onResult), safeTarget,
                                      hadTarget = target != nullptr]() mutable
    {
        // hadTarget tells a deleted target from options that never had one, which still open.
        if (hadTarget && safeTarget == nullptr)
            return;
        shown.showMenuAsync (options, std::move (onResult));
    });
}
