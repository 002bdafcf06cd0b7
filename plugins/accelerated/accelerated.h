// The accelerated-transforms plug-in: specialised whole-image workers for
// curve-only, matrix-shaper and grid pipelines, and the formatters of 15-bit
// and dithered 8-bit buffers that the stock tables do not serve.
//
// Register the chain once in the context used when speed is preferred:
//     RegisterContextPlugins(context, GetAcceleratedTransformsPlugin());
// Transforms made in that context with TransformFlag::NoAcceleration take
// the engine's usual road.
#pragma once

#include "engine.h"

#include <cstddef>

namespace cms {

// The head of the plug-in chain: the transform record, followed by the
// formatter record. Both are static and never freed.
PluginHeader* GetAcceleratedTransformsPlugin();

// Offers a transform to the fast paths in their fixed order; true when one
// takes it (worker, plug-in data and its free routine set, the pipeline
// replaced when the path says so). A decline leaves everything as it was.
bool AcceleratedTransformFactory(TransformWorker* worker, void** pluginData,
                                 PluginDataFree* freePluginData, ColorPipeline** pipeline,
                                 uint32_t* inputFormat, uint32_t* outputFormat, uint32_t* flags);

// The 16-bit formatter of a 15-bit or dithered format word (direction
// FormatterInput or FormatterOutput), or null: the float precision, words
// not in the plug-in's tables, and dithered words as input get none.
FormatterRoutine AcceleratedFormatterProvider(uint32_t pixelFormat, uint32_t direction,
                                              uint32_t precision);

// Where each sample of a pixel lies: for the Channels colour samples (engine
// order) and then the extra samples, its byte offset from the start of the
// line and its byte step from one pixel to the next. `planeBytes` separates
// the planes of planar buffers. Only the first 16 samples are described.
constexpr uint32_t MaxLayoutSamples = 16;
void ComputeComponentLayout(uint32_t format, uint32_t planeBytes, uint32_t* channels,
                            uint32_t* extra, size_t offsets[MaxLayoutSamples],
                            size_t increments[MaxLayoutSamples]);

}  // namespace cms
