#pragma once

// The purity intents, the program's own rendering intents 20 (perceptual),
// 21 (relative colorimetric) and 22 (saturation), added to the engine as an
// intent plug-in. A press-to-press conversion rebuilt from colorimetry
// turns a flat of one ink into a mix of several, and a two-ink colour into
// a four-colour one. For a CMYK-to-CMYK chain these intents link a 4-D grid
// instead that keeps pure inks pure: one ink gives that ink alone, through
// a tone curve of equal darkness (yellow: equal b*); two inks give the same
// two inks, found by a search that matches lightness and hue (or chroma,
// with black); only three or four inks go through the ordinary conversion.
// Any other chain is linked as perceptual, relative colorimetric or
// saturation. The grid is filled once per link, on the linking thread.

#include "engine.h"

#include <cstdint>

// The head of the three chained plug-in records (22 -> 21 -> 20), ready for
// RegisterContextPlugins, which copies them.
cms::PluginHeader* purityIntentsPlugin();

// The link routine of the three intents (an IntentLinkRoutine). The intents
// are read as 0-2 on a copy, so every inner transform is an ordinary one.
// CMYK device links that end a chain of three or more are applied after
// the grid; a chain that does not run from CMYK to CMYK is linked by the
// engine's standard linker. Null when a piece of the link cannot be made
// (the engine then reports "Couldn't link the profiles").
cms::ColorPipeline* purityLink(cms::EngineContext* context, uint32_t count,
                               const uint32_t intents[], cms::ProfileHandle* const profiles[],
                               const uint32_t blackPointCompensation[],
                               const double adaptationStates[], uint32_t flags);

// The two-ink pairs: 0 M+Y, 1 C+Y, 2 C+M, 3 Y+K, 4 C+K, 5 M+K. Pairs 0-2 are
// matched by lightness and hue, pairs 3-5 (with black) by lightness and
// chroma.
constexpr uint32_t kPurityPairCount = 6;
// The CMYK quadruple with the pair's two inks set to a and b, the others 0.
void purityInkPair(uint32_t type, float a, float b, float cmyk[4]);

// What the grid sampler reads. The pieces belong to the caller.
struct PuritySamplerData {
    cms::Transform* Reference;  // 16-bit CMYK to 16-bit CMYK over the kept chain
    cms::ToneCurve* Inks[4];    // C, M, Y, K
    cms::ColorPipeline* Pairs[kPurityPairCount];
    bool KeepFullBlack;         // an input K of 100 % stays 100 %
};
// A GridSampler16 for the 4-D grid. The node's inks decide its value: none
// stays none, one ink goes through its curve, two inks through their pair
// pipeline, three or four through the reference transform.
int puritySampler(const uint16_t in[], uint16_t out[], void* cargo);

// The ink curve of one ink (0 C .. 3 K) over a chain from CMYK into a CMYK
// printer: the chain's response to the ink alone, joined with the inverse
// of the printer's own, so that the output ink prints as dark (yellow: as
// yellow) as the input ink. A curve that is not monotonic is made
// non-decreasing on 256 samples. Null for another chain shape.
cms::ToneCurve* purityInkCurve(cms::EngineContext* context, uint32_t ink, uint32_t samples,
                               uint32_t count, const uint32_t intents[],
                               cms::ProfileHandle* const profiles[],
                               const uint32_t blackPointCompensation[],
                               const double adaptationStates[], uint32_t flags);
// The response of a chain of 1..254 profiles to one ink alone from 0 to 100 %
// in `samples` steps: 1 - L*/100, for yellow b*/128 (0 below 0).
cms::ToneCurve* purityInkResponse(cms::EngineContext* context, uint32_t ink, uint32_t samples,
                                  uint32_t count, const uint32_t intents[],
                                  cms::ProfileHandle* const profiles[],
                                  const uint32_t blackPointCompensation[],
                                  const double adaptationStates[], uint32_t flags);
// A transform of 1..254 profiles followed by a version-4 Lab profile (linked
// relative colorimetric, without compensation, fully adapted).
cms::Transform* purityChainToLab(cms::EngineContext* context, uint32_t count,
                                 uint32_t inputFormat, uint32_t outputFormat,
                                 const uint32_t intents[], cms::ProfileHandle* const profiles[],
                                 const uint32_t blackPointCompensation[],
                                 const double adaptationStates[], uint32_t flags);

// The signature of the pair stages ("plnc"). They cannot be copied, so they
// live only in the pair pipelines the link builds and frees, never in a
// linked pipeline (the optimiser copies those).
constexpr cms::StageSignature kPurityPairSignature = cms::StageSignature(0x706C6E63u);

// The pair stage of one pair type over a chain whose last profile is the
// output printer (CMYK 0..1 in and out): the input's colour (the chain
// without the printer) is matched by the printer's two inks, starting from
// the input's own values of them. A search that misses by more than 20
// leaves the input as it is.
cms::PipelineStage* purityNewPairStage(cms::EngineContext* context, uint32_t type,
                                       uint32_t count, const uint32_t intents[],
                                       cms::ProfileHandle* const profiles[],
                                       const uint32_t blackPointCompensation[],
                                       const double adaptationStates[], uint32_t flags);
// The same stage in a 4-to-4 pipeline of its own.
cms::ColorPipeline* purityPairStage(cms::EngineContext* context, uint32_t type, uint32_t count,
                                    const uint32_t intents[],
                                    cms::ProfileHandle* const profiles[],
                                    const uint32_t blackPointCompensation[],
                                    const double adaptationStates[], uint32_t flags);

// The Data of a pair stage.
struct PurityPairData {
    uint32_t Type;
    cms::Transform* Source;     // float CMYK 0..1 to double Lab, the chain without the printer
    cms::ColorPipeline* Table;  // the printer's pair: two inks 0..1 to the measured pair
};
// The stage's evaluator and free routine.
void purityPairEvaluate(const float in[], float out[], const cms::PipelineStage* stage);
void purityPairFree(cms::PipelineStage* stage);

// What the pair table holds at a node: the pair type and the printer's
// float CMYK (0..1) to double Lab transform.
struct PurityMeasureData {
    uint32_t Type;
    cms::Transform* Output;
};
// A GridSamplerFloat: the two inks of the pair -> (L*, h) for pairs 0-2,
// (L*, C*) for pairs 3-5.
int purityPairMeasure(const float in[], float out[], void* cargo);

// Newton's search for the two inks whose table values match the target,
// from `start` (or 0.3 each): at most 30 rounds, ending when the error no
// longer falls. The error is sqrt(1.3 d2^2 + 0.7 dL^2), d2 the difference
// of the second values: for pair types 0-2 hues, taken on the circle
// (0..180 degrees), for types 3-5 chromas. `out` gets the best pair; the
// result is its error (1e20 when no value could be measured).
double purityNewtonSearch(const float target[2], float out[2], const float start[2],
                          const cms::ColorPipeline* table, uint32_t type);
