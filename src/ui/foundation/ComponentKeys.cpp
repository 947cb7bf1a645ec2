/*
 * Gives the edit and menu property keys their single definitions, which writers and readers share.
 */
#include "ui/foundation/ComponentKeys.h"

namespace OX4Keys
{
const juce::Identifier editDragging { "ox4EditDragging" };
const juce::Identifier editOrphanedAt { "ox4EditOrphanedAt" };
const juce::Identifier menuParamId { "ox4MenuParamId" };
const juce::Identifier menuViaParent { "ox4MenuViaParent" };
} // namespace OX4Keys
