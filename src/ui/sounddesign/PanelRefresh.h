#pragma once

class AdvancedPanel;

// What one editor tick did to the sound-design panel.
enum class PanelTick
{
    light,
    full
};

// The panel's share of the editor's 33 ms tick. The panel is refreshed in full when the editor
// was hidden, when the edited part or the processor's revision counter moved, when the layout
// signature changed, once more after a full refresh that changed something, and at least every
// 300 ticks; every other tick is light. A set paramsDirty flag first re-evaluates activity and
// engine visibility.
PanelTick refreshAdvancedPanel (AdvancedPanel& panel, int editedPart, int revision, bool wasHidden);
