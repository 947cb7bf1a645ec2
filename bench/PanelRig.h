#pragma once

// The sound-design panel in a drawer of the editor's size on a processor of its own, with one
// tick of the editor's refresh timer as far as the panel is concerned.

#include "processor/PluginProcessor.h"
#include "common/TemporaryHome.h"
#include "ui/foundation/OX4LookAndFeel.h"
#include "ui/sounddesign/AdvancedDrawer.h"
#include "ui/editor/refresh/RefreshRules.h"

struct PanelRig
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const TemporaryHome home;
    OrvexSynthAudioProcessor processor;
    OX4LookAndFeel lookAndFeel;
    AdvancedDrawer drawer { processor };
    OX4Refresh::PanelRefreshGate gate;

    PanelRig()
    {
        drawer.setLookAndFeel (&lookAndFeel);
        drawer.getPanel().onContentChanged = [this] { drawer.updatePanelHeight(); };
        drawer.setBounds (0, 0, 1016, 624);
    }
    ~PanelRig() { drawer.setLookAndFeel (nullptr); }

    // One tick of the editor's refresh timer, as far as the panel is concerned.
    void tick()
    {
        auto& panel = drawer.getPanel();
        if (panel.takeParamsDirty())
            panel.onParamsChanged();
        if (! gate.needsFullRefresh (processor.getEditedPart(), processor.getProcessorRevision(), panel.layoutSignature()))
        {
            panel.refreshLight();
            return;
        }
        const auto before = panel.layoutSignature();
        panel.refreshFromProcessor();
        gate.fullRefreshDone (before, panel.layoutSignature());
    }
};
