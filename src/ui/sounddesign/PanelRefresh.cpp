/*
 * Chooses between a full panel refresh and a light tick by comparing this tick with the state that
 * earlier ticks stored in the panel.
 */
#include "ui/sounddesign/PanelRefresh.h"

#include "ui/sounddesign/AdvancedPanel.h"

PanelTick refreshAdvancedPanel (AdvancedPanel& panel, int editedPart, int revision, bool wasHidden)
{
    if (wasHidden)
    {
        panel.refreshFromProcessor();
        return PanelTick::full;
    }
    // The flag is cleared before the work, so a change that arrives meanwhile is picked up next
    // tick.
    if (panel.paramsDirty.exchange (false))
    {
        panel.updateSectionActivity();
        panel.refreshEngineVisibility();
    }
    const bool changed = ! (panel.refreshSeen && panel.lastRefreshPart == editedPart && panel.lastRefreshRevision == revision);
    panel.refreshSeen = true;
    panel.lastRefreshPart = editedPart;
    panel.lastRefreshRevision = revision;
    const bool layoutChanged = ! (panel.signatureValid && panel.layoutSignature() == panel.lastSignature);
    if (! changed && ! layoutChanged && ! panel.lastRefreshChanged)
    {
        // Ticks 1 to 299 without a change stay light and the 300th is full, about ten seconds at
        // 33 ms.
        if (++panel.idleTicks < 300)
            return PanelTick::light;
    }
    const auto before = panel.layoutSignature();
    panel.idleTicks = 0;
    panel.refreshFromProcessor();
    const auto after = panel.layoutSignature();
    panel.lastSignature = after;
    panel.signatureValid = true;
    panel.lastRefreshChanged = changed || layoutChanged || after != before;
    return PanelTick::full;
}
