/*
 * Holds a fixed table of prompts by category and draws from it so that the same category seldom
 * comes twice in a row. A draw picks a category first and then a prompt in it. The caller keeps
 * the last category between calls, as nothing here remembers it.
 */
#include "ui/assistant/RandomPrompts.h"

const std::vector<RandomPromptCategory>& randomPromptTable()
{
    // A category's position in this table is the number that a draw returns and stores. Each
    // category needs at least one prompt, since nextInt requires a range above zero. The draw
    // reads both sizes from the table, so added entries need no change there.
    static const std::vector<RandomPromptCategory> table {
        { "Bass", { "deep dub reggae sub with slow attack", "aggressive neuro reese wobble bass",
                    "warm 70s finger funk bass", "acid 303 squelch bassline", "clean modern house bass, short release" } },
        { "Lead", { "soaring analog saw lead with unison", "bright FM sync lead, cutting mix",
                    "expressive portamento mono lead, singing vibrato", "aggressive trance supersaw lead",
                    "smooth 80s synth pop lead" } },
        { "Pad", { "lush cinematic analog pad with slow swell", "ethereal vapor pad with shimmer",
                   "warm vintage string pad", "dreamy wide chorus pad, long release",
                   "dark evolving drone pad with movement" } },
        { "Pluck", { "nylon guitar pluck, intimate and warm", "crystal bell pluck with short decay",
                     "koto style plucked string, natural body", "bright harp pluck with air",
                     "FM electric piano style pluck" } },
        { "Bell", { "glassy FM bell with long sparkling tail", "tubular bell, metallic and clean",
                    "detuned music box bell", "additive church bell with rich harmonics",
                    "soft vibraphone bell with tremolo" } },
        { "Organ", { "classic hammond organ with drawbars", "smooth church organ pad with chorus",
                     "70s prog rock tonewheel organ", "additive cathedral organ, grand and wide",
                     "warm jazz club organ, slow leslie" } },
        { "Keys", { "warm FM electric piano, smooth and jazzy", "bright tine electric piano with chorus",
                    "upright felt piano, mellow", "lofi tape saturated electric piano",
                    "clav style keys, funky and percussive" } },
        { "Perc", { "metallic mallet percussion, wood-like", "tuned marimba hit with natural release",
                    "808 style tonal percussion", "sharp electro stab, short punchy", "glitchy electro percussive hit" } },
        { "Texture", { "ambient pad with deep evolving texture", "cinematic shimmer wash with long reverb",
                       "ethereal choir bed, slowly breathing", "frozen glass shimmer cloud, additive bell",
                       "dark cinematic drone with slow filter sweep" } },
        { "FX", { "sci-fi riser sweep with filter motion", "cinematic impact hit with long tail",
                  "alien modulated drone FX", "whoosh transition with noise sweep", "dystopian glitch FX, broken robot" } },
    };
    return table;
}

RandomPromptDraw drawRandomPrompt (juce::Random& random, int& lastCategory)
{
    const auto& table = randomPromptTable();
    int category = random.nextInt ((int) table.size());
    // With a last category of 2 and draws of 2, 2 and 5, the loop runs twice and 5 stands. The
    // limit of three keeps it finite even for a table of one category; with ten, a repeat takes
    // four equal draws, about 1 chance in 10,000. A last category outside the table, such as -1,
    // lets the first draw stand.
    for (int redraw = 0; redraw < 3 && category == lastCategory; ++redraw)
        category = random.nextInt ((int) table.size());

    const auto& prompts = table[(size_t) category].prompts;
    lastCategory = category;
    return { category, prompts[random.nextInt (prompts.size())] };
}
