/*
 * Derives a section's height, engine membership and sort order from its stored fields, asking the
 * arrangement for the height where controls are not simply stacked.
 */
#include "ui/sounddesign/sections/AdvancedSection.h"

#include "ui/sounddesign/layout/SectionArrangement.h"

#include <cmath>

int nearestInt (double x)
{
    return (int) std::round (x);
}

bool AdvancedSection::isEngineSection() const
{
    return ruleKind == SectionRule::equals && ruleParamId == "engine";
}

int AdvancedSection::preferredHeight (int width) const
{
    if (fxSlot >= 0)
        return 429;
    // Stacked rows are the fallback: the compact Engine section with its one control asks for 1 *
    // 34 + 34 = 68. The arrangement below replaces this value for the sections it covers.
    int h = (int) controls.size() * (compact ? 34 : 32) + 34;
    if ((tab == SoundDesignTab::synth && ! compact) || (tab == SoundDesignTab::mod && (modRole == 1 || modRole == 3)))
        h = arrangeSection (*this, width).height + (singleRow ? 5 : 8);
    if (graphKind != 0)
        h += tab == SoundDesignTab::mod ? 129 : 52;
    return h;
}

bool isEngineGroupSection (const AdvancedSection& section)
{
    return section.prominent || section.isEngineSection();
}

int sectionSortKey (const AdvancedSection& section)
{
    if (section.prominent)
        return 0;
    if (section.isEngineSection())
        return 1;
    return section.bottomRowOrder >= 0 ? section.bottomRowOrder + 2 : 1000;
}
